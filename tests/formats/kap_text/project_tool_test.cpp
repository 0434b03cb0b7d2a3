// glider-project run as a program: its exit codes, its output, and its whole writes (a build that
// fails leaves neither a file nor a temporary one behind, and an existing file untouched).
#include "kap/kap_text.h"
#include "kap/kap_write.h"

#include "base_api.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Runs the glider-project program in a child process and holds its results against the same work
// done in-process by the kap library. The fixture makes one small project in a fresh directory, as
// a binary file and as text, and keeps both forms in memory as the expected answers. A test passes
// a command line to the spawning helper, which waits for the child and returns its exit code and
// both streams. The captured streams lie in that directory during a run and are removed before it
// is listed, so the listings can be compared exactly.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program could not be started or was ended by a signal; an exit status
// lies in 0..255, so the two cannot be confused.
struct ToolRun {
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// glider-project with `args`, its standard output and error caught in files of `dir`.
ToolRun tool(const std::string& dir, std::vector<std::string> args) {
    args.insert(args.begin(), GLIDER_PROJECT_TOOL);
    // These pointers look into the strings of args, so the program's path has to be inserted
    // before they are taken, and args must not change until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = dir + "/.stdout", err = dir + "/.stderr";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ToolRun r;
    pid_t pid;
    // posix_spawn returns an error number and not -1; on failure pid holds nothing to wait for. It
    // takes argv[0] as a path and does not search PATH.
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    // Read only after waitpid, when the child has ended and its output is complete.
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return r;
}

// The names in `dir`.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no particular order.
    std::sort(names.begin(), names.end());
    return names;
}

class ProjectTool : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = makeTempDir("project_tool", false);
        // An empty name would put the files below in the root directory.
        ASSERT_FALSE(dir.empty());
        KapProjectSpec p;
        p.name = "tool";
        p.starttime = 2000;
        p.endtime = 12000;
        p.interfaces = {"data\\title.ife"};
        KapOperatorSpec iface = KapInterface(0);
        iface.keys = {KapKey(0, 999, 0, 500, 1000)};
        p.operators = {iface};
        bytes = KapWrite(p);
        ASSERT_TRUE(KapWriteFile(p, dir + "/p.kap"));
        KapFile f;
        std::string why;
        ASSERT_EQ(KapParse(bytes.data(), bytes.size(), &f, &why), 0);
        // The text comes from the parsed bytes and not from p, so it describes what a reader finds
        // in the binary form.
        text = KapToText(f);
        std::ofstream(dir + "/p.kap.toml") << text;
    }
    std::string dir, text;
    std::vector<uint8_t> bytes;
};

TEST_F(ProjectTool, TextPrintsTheTextForm) {
    const ToolRun r = tool(dir, {"text", dir + "/p.kap"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, text);
    EXPECT_EQ(r.err, "");
}

TEST_F(ProjectTool, BuildWritesTheBinaryWholeAndCheckSaysWhatItRead) {
    ToolRun r = tool(dir, {"build", dir + "/p.kap.toml", dir + "/q.kap"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string built = slurp(dir + "/q.kap");
    EXPECT_EQ(std::vector<uint8_t>(built.begin(), built.end()), bytes);
    // The mode of a plainly created file, not the temporary file's owner-only one.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // expected mode is 0666 & ~022 = 0644.
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir + "/q.kap").permissions()), 0666 & ~mask);
    // Over an existing file, too.
    r = tool(dir, {"build", dir + "/p.kap.toml", dir + "/p.kap"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"p.kap", "p.kap.toml", "q.kap"}));
    r = tool(dir, {"check", dir + "/p.kap.toml"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, dir + "/p.kap.toml: a project of 0 scene(s), 1 interface(s), 1 operator(s), 1 key(s)\n");
}

// The codes fall into four groups: 64 for a bad command line, 66 for an input that cannot be
// opened or read, 65 for contents that are refused, 73 for an output that cannot be put in place.
TEST_F(ProjectTool, ExitCodesSayWhatWentWrong) {
    // On the third line 'end_ms = ' takes nine characters, so the value starts at column 10, the
    // place the cases below expect as 3:10.
    std::ofstream(dir + "/broken.toml") << "name = 'p'\nstart_ms = 0\nend_ms = 'late'\n";
    std::ofstream(dir + "/damaged.kap") << "\x04tool";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // a part of standard error
    } cases[] = {
        {{}, 64, "no command"},
        {{"print", dir + "/p.kap"}, 64, "unknown command 'print'"},
        {{"text"}, 64, "usage: glider-project text FILE.kap"},
        {{"build", dir + "/p.kap.toml"}, 64, "build takes a text and a project file"},
        {{"check", dir + "/p.kap.toml", "more"}, 64, "check takes one text"},
        {{"text", dir + "/missing.kap"},
         66,
         dir + "/missing.kap: cannot open the file (No such file or directory)"},
        {{"check", dir + "/missing.toml"}, 66, "missing.toml: cannot open the file"},
        {{"build", dir + "/missing.toml", dir + "/out.kap"}, 66, "missing.toml: cannot open the file"},
        {{"text", dir}, 66, "cannot read the file"},
        {{"text", dir + "/damaged.kap"},
         65,
         dir + "/damaged.kap: not a project file: the file ends inside the header"},
        {{"check", dir + "/broken.toml"},
         65,
         dir + "/broken.toml:3:10: the project: found the string 'late' for end_ms"},
        {{"check", dir + "/p.kap"}, 65, dir + "/p.kap:1:1: not TOML"},
        {{"build", dir + "/broken.toml", dir + "/out.kap"}, 65, dir + "/broken.toml:3:10: "},
        {{"build", dir + "/p.kap.toml", dir + "/no/such/folder/out.kap"},
         73,
         "cannot create a temporary file in " + dir + "/no/such/folder/"},
        {{"build", dir + "/p.kap.toml", dir}, 73, "cannot rename"},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(dir, c.args);
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        EXPECT_EQ(r.code, c.code) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << line << ": expected " << c.err << "\n" << r.err;
        // Whatever failed, nothing was written: no output, no temporary file.
        EXPECT_EQ(entries(dir),
                  (std::vector<std::string>{"broken.toml", "damaged.kap", "p.kap", "p.kap.toml"}))
            << line;
    }
}

TEST_F(ProjectTool, AFailedBuildLeavesTheOldFileAsItWas) {
    // The text already has operator 0, so the table added here is operator 1 in the message.
    std::ofstream(dir + "/broken.toml") << text << "[[operator]]\ntype = 'nothing'\n";
    const std::string before = slurp(dir + "/p.kap");
    const ToolRun r = tool(dir, {"build", dir + "/broken.toml", dir + "/p.kap"});
    EXPECT_EQ(r.code, 65);
    EXPECT_NE(r.err.find("operator 1: found the string 'nothing' for type"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(dir + "/p.kap"), before);
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"broken.toml", "p.kap", "p.kap.toml"}));
}

} // namespace

// Language phrases: files written into the program folder, looked up by identifier.
#include "services_fixture.h"

namespace {

// Loads `content` as a language file of the given name from the program folder.
SYS_List_t* loadPhrases(BaseApi& A, const std::string& name, const std::string& content) {
    // A failed write and a failed load both give nullptr, so one ASSERT_NE in the test covers
    // both.
    if (!writeProgramFile(name, content)) return nullptr;
    return A.SYS_LangSetFile(name.c_str());
}

size_t itemsOf(SYS_List_t* list) {
    size_t n = 0;
    for (; list; list = list->next)
        n++;
    return n;
}

TEST_F(BaseServices, OnePhraseAndACommentGiveOneItem) {
    SYS_List_t* list = loadPhrases(A, "one.lang", "# greetings\nhello = \"Hallo\"\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(itemsOf(list), 1u);
    EXPECT_STREQ(A.SYS_LangGetPhrase(list, "hello"), "Hallo");
    auto* item = static_cast<SYS_Lang_t*>(list->data);
    EXPECT_STREQ(item->id, "hello");
    EXPECT_EQ(item->crc, A.SYS_ZCrc32("hello", 5));
    // The log grows over the whole process, so the item count below relies on no earlier test
    // having loaded a one-phrase file.
    std::string log = logText();
    EXPECT_EQ(countOf(log, "one.lang...\n"), 1u);
    EXPECT_EQ(countOf(log, "[lang] ...added 1 items.\n"), 1u);
    EXPECT_EQ(A.SYS_LangDestroy(list), 0);
}

TEST_F(BaseServices, PhraseLinesFollowTheFileFormat) {
    struct Case {
        const char* id;
        const char* text;
    };
    // Twelve lines give ten items: the empty line and the indented comment yield none. The last
    // line alone ends in a carriage return and line feed, which must not reach the text.
    const std::string file = "   indented = \"leading spaces are ignored\"\n"
                             "\n"
                             "spaced  =   \"words with  spaces\"\n"
                             "tight=\"no spaces\"\n"
                             "commented = \"before the hash\" # after the hash\n"
                             "hashed = \"cut # inside the quotes\"\n"
                             "further = \"first\" = \"second\"\n"
                             "noquotes = plain\n"
                             "unclosed = \"runs to the end\n"
                             "name with words = \"identifier ends at its first space\"\n"
                             "      # an indented comment\n"
                             "crlf = \"line ends removed\"\r\n";
    // The hash ends a line even inside quotes, so "hashed" loses its closing quote and its text
    // runs up to the cut, keeping the blank: "cut ". A phrase without quotes is still an item,
    // with an empty text.
    const Case cases[] = {
        {"indented", "leading spaces are ignored"},
        {"spaced", "words with  spaces"},
        {"tight", "no spaces"},
        {"commented", "before the hash"},
        {"hashed", "cut "},
        {"further", "first"},
        {"noquotes", ""},
        {"unclosed", "runs to the end"},
        {"name", "identifier ends at its first space"},
        {"crlf", "line ends removed"},
    };
    SYS_List_t* list = loadPhrases(A, "format.lang", file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(itemsOf(list), std::size(cases));
    // A missing item would come back as its own identifier and so fail the comparison, even for
    // the empty text of "noquotes".
    for (const auto& c : cases)
        EXPECT_STREQ(A.SYS_LangGetPhrase(list, c.id), c.text) << c.id;
    A.SYS_LangDestroy(list);
}

TEST_F(BaseServices, OverlongLineIsCutNotSplit) {
    // Lines hold up to 4095 characters; the rest of a longer one must not become an item.
    std::string longText(6000, 'a');
    // Were the line split, its remainder of 1913 letters followed by = "tail" would parse as a
    // fourth item.
    longText += " = \"tail\"";
    // The closing quote would be character 4096, so it is left out; the text then runs to the line
    // end.
    std::string exact(4095 - 9, 'b'); // exactly 4095 characters with the prefix "exact = \""
    SYS_List_t* list = loadPhrases(A, "long.lang",
                                   "long = \"" + longText +
                                       "\"\n"
                                       "exact = \"" +
                                       exact +
                                       "\n"
                                       "after = \"next line\"\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(itemsOf(list), 3u);
    const char* cut = A.SYS_LangGetPhrase(list, "long");
    // The prefix long = " takes 8 characters, leaving room for 4087 of the 6000 letters.
    EXPECT_EQ(std::string(cut), std::string(4095 - 8, 'a')) << "cut at the end of the buffer";
    EXPECT_EQ(std::string(A.SYS_LangGetPhrase(list, "exact")), exact);
    EXPECT_STREQ(A.SYS_LangGetPhrase(list, "after"), "next line");
    A.SYS_LangDestroy(list);
}

TEST_F(BaseServices, UnknownPhraseReturnsTheSameTextAndIsLogged) {
    SYS_List_t* list = loadPhrases(A, "unknown.lang", "known = \"yes\"\n");
    ASSERT_NE(list, nullptr);
    const char* asked = "not-in-the-table-1234";
    // Both sides are pointers, so this demands the very address passed in, not an equal copy; the
    // result lives only as long as the caller's string.
    EXPECT_EQ(A.SYS_LangGetPhrase(list, asked), asked);
    EXPECT_EQ(A.errGetLastError(), 0);
    EXPECT_EQ(countOf(logText(), "[lang] unknown phrase: 'not-in-the-table-1234'\n"), 1u);
    A.SYS_LangDestroy(list);
}

TEST_F(BaseServices, OfTwoIdentifiersWithEqualCrcTheFirstWins) {
    // A known pair of words with the same CRC-32; checked here, so the test cannot pass vacuously.
    const std::string a = "plumless", b = "buckeroo";
    ASSERT_EQ(A.SYS_ZCrc32(a.data(), 8), A.SYS_ZCrc32(b.data(), 8));
    SYS_List_t* list = loadPhrases(A, "crc.lang", a + " = \"first\"\n" + b + " = \"second\"\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(itemsOf(list), 2u);
    // Lookup goes by CRC, not spelling, so asking for the second word finds the first item,
    // although both stay in the list.
    EXPECT_STREQ(A.SYS_LangGetPhrase(list, b.c_str()), "first");
    EXPECT_STREQ(A.SYS_LangGetPhrase(list, a.c_str()), "first");
    A.SYS_LangDestroy(list);
}

TEST_F(BaseServices, MissingLanguageFileGivesErrorOne) {
    EXPECT_EQ(A.SYS_LangSetFile("no-such-file.lang"), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_FILE);
    std::string log = logText();
    // One search text spans both lines, so they must follow each other with nothing logged
    // between.
    EXPECT_EQ(countOf(log, "no-such-file.lang...\n[lang] ...not found.\n"), 1u);
}

TEST_F(BaseServices, LanguageCallsCheckTheirArguments) {
    EXPECT_EQ(A.SYS_LangSetFile(nullptr), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    SYS_List_t* list = loadPhrases(A, "args.lang", "a = \"b\"\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(A.SYS_LangGetPhrase(list, nullptr), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    EXPECT_EQ(A.SYS_LangGetPhrase(nullptr, "a"), nullptr);
    EXPECT_EQ(A.errGetLastError(), SYS_ERR_ARGUMENT);
    A.SYS_LangDestroy(list);
    // Unlike the lookup, destroying a null list counts as success.
    EXPECT_EQ(A.SYS_LangDestroy(nullptr), 0);
}

TEST_F(BaseServices, DestroyReleasesEveryPhraseBlock) {
    SYS_List_t* list = loadPhrases(A, "leak.lang", "x = \"1\"\ny = \"2\"\nz = \"3\"\n");
    ASSERT_NE(list, nullptr);
    A.SYS_LangDestroy(list);
    std::string report = services().dir + "/lang.mem";
    A.SYS_MemInfo(report.c_str());
    std::string text = readFile(report);
    // Without this check a report with no content would pass the zero counts below.
    ASSERT_NE(text.find("memory manager"), std::string::npos) << "no memory report written";
    // A list still held from an earlier test would show up here too, so each test that loads
    // phrases must release them.
    EXPECT_EQ(countOf(text, "SYS_LangSetFile"), 0u) << text;
    EXPECT_EQ(countOf(text, "SYS_ListAddLast"), 0u) << text;
}

} // namespace

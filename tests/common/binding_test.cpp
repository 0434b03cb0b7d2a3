// The module binding: a record declared from an X-macro list, filled by name through a lookup.
#include "glider/binding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

int twice(int v) {
    return 2 * v;
}
// Returns the length of the format and ignores the further arguments, so count("abc", 1) gives 3.
int count(const char* format, ...) {
    return static_cast<int>(std::strlen(format));
}
double half() {
    return 0.5;
}

int number = 7;
int table[3] = {1, 2, 3};

} // namespace

// The order of the entries matters to the tests: bind asks for the names in this order, and the
// first one it cannot find is the one it reports.
#define SAMPLE_FUNCTIONS(X)                                                                                  \
    X(int, twice, (int v))                                                                                   \
    X(int, count, (const char* format, ...))                                                                 \
    X(double, half, (void))
GLIDER_BINDING(SampleApi, SAMPLE_FUNCTIONS)

#define SAMPLE_DATA(X)                                                                                       \
    X(int, number, )                                                                                         \
    X(int, table, [3])
GLIDER_DATA_BINDING(SampleData, SAMPLE_DATA)

namespace {

// A module's exports by name, recording every name asked for.
struct FakeModule {
    std::map<std::string, void*> exports;
    std::vector<std::string> asked;
    // The name is recorded before the search, so names that are not exported show up in asked as
    // well.
    void* operator()(const char* name) {
        asked.emplace_back(name);
        auto it = exports.find(name);
        return it == exports.end() ? nullptr : it->second;
    }
};

FakeModule everything() {
    FakeModule m;
    m.exports = {{"twice", reinterpret_cast<void*>(&twice)},
                 {"count", reinterpret_cast<void*>(&count)},
                 {"half", reinterpret_cast<void*>(&half)},
                 {"number", &number},
                 {"table", &table}};
    return m;
}

TEST(Binding, FillsEveryPointerInTheListsOrder) {
    FakeModule m = everything();
    SampleApi api;
    // bind has to call this very object: working on a copy would leave m.asked empty and fail the
    // order check below.
    glider::BindResult r = glider::bind(&api, m);
    EXPECT_TRUE(r);
    EXPECT_EQ(r.missing, 0);
    EXPECT_EQ(r.firstMissing, nullptr);
    EXPECT_EQ(m.asked, (std::vector<std::string>{"twice", "count", "half"}));
    EXPECT_EQ(api.twice(21), 42);
    EXPECT_EQ(api.count("abc", 1), 3);
    EXPECT_EQ(api.half(), 0.5);
}

TEST(Binding, MissingNamesStayEmptyAndTheFirstIsNamed) {
    FakeModule m = everything();
    // With two names gone, firstMissing must follow the list: count stands before half there, so
    // count is reported and missing is 2.
    m.exports.erase("count");
    m.exports.erase("half");
    SampleApi api;
    api.half = &half; // a stale pointer is replaced, here by empty
    glider::BindResult r = glider::bind(&api, m);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.missing, 2);
    ASSERT_NE(r.firstMissing, nullptr);
    EXPECT_STREQ(r.firstMissing, "count");
    EXPECT_EQ(api.twice(2), 4);
    EXPECT_EQ(api.count, nullptr);
    EXPECT_EQ(api.half, nullptr);
}

TEST(Binding, BindMissingAsksOnlyForTheEmptyPointers) {
    FakeModule first;
    first.exports = {{"twice", reinterpret_cast<void*>(&twice)}};
    SampleApi api;
    // Only twice can be found here, which leaves count and half empty for bindMissing to fill. The
    // result is ignored because this failure is intended.
    glider::bind(&api, first);
    FakeModule second = everything();
    glider::BindResult r = glider::bindMissing(&api, second);
    EXPECT_TRUE(r);
    EXPECT_EQ(second.asked, (std::vector<std::string>{"count", "half"}));
    EXPECT_EQ(api.twice(1), 2);
    EXPECT_EQ(api.half(), 0.5);
}

TEST(Binding, DataRecordsHoldTheAddressesOfTheVariables) {
    FakeModule m = everything();
    SampleData data;
    glider::BindResult r = glider::bind(&data, m);
    EXPECT_TRUE(r);
    EXPECT_EQ(data.number, &number);
    // The record holds a pointer to the whole array, int (*)[3], so it is dereferenced before
    // indexing; element 2 is the 3 in table.
    EXPECT_EQ((*data.table)[2], 3);
    // Binding the same record again must replace the address from the first bind with null, not
    // leave it standing.
    m.exports.erase("table");
    r = glider::bind(&data, m);
    EXPECT_EQ(r.missing, 1);
    EXPECT_STREQ(r.firstMissing, "table");
    EXPECT_EQ(data.table, nullptr);
}

} // namespace

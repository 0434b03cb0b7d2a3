// Test helper: a project authored with the writer library, decoded by the project reader and held
// as the in-memory records ProjectRender takes (keys pointing into the decoded lists).
#pragma once

#include "random/random.h"
#include "timeline/kap.h"
#include "timeline/timeline.h"

#include "kap/kap_write.h"

#include <gtest/gtest.h>

struct TestProject {
    KapFile file;
    std::vector<KAP_Operator> operators;
    KAP_Project project{};

    explicit TestProject(const KapProjectSpec& desc, ife_interface* interfaces = nullptr,
                         int interfaceCount = 0) {
        std::vector<uint8_t> bytes = KapWrite(desc);
        std::string why;
        EXPECT_EQ(KapParse(bytes.data(), bytes.size(), &file, &why), 0) << why;
        operators = file.operators;
        for (size_t i = 0; i < operators.size(); ++i)
            operators[i].keys = file.keys[i].empty() ? nullptr : file.keys[i].data();
        project.starttime = file.starttime;
        project.endtime = file.endtime;
        project.operatorcount = static_cast<int32_t>(operators.size());
        project.operators = operators.empty() ? nullptr : operators.data();
        project.interfaces = interfaces;
        project.interfacecount = interfaceCount;
    }
};

// An operator with one key from 0 to 999 that gives v everywhere.
inline KapOperatorSpec withValue(KapOperatorSpec op, int v) {
    op.keys.push_back(KapKey(0, 999, v, v, v));
    return op;
}

// The timeline's resources, made once per test program from a fresh generator (GL fixtures call
// it in SetUp, after their context exists).
inline void TimelineSetupOnce(int width, int height) {
    static bool done = false;
    if (done) return;
    RandomReset();
    TimelineSetup(width, height);
    done = true;
}

// velaro's run over pictures that another writer keeps cutting short and writing back while
// the run decodes them (photos still being copied in): each such picture is unreadable or
// read whole, never a crash. The run ends with a status and leaves a thumbnail for every
// picture (its own or the substitute).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChangingFiles.h"
#include "ProgramRun.h"
#include "TestFiles.h"
#include "TestPictures.h"

namespace {

namespace fs = std::filesystem;

class ChangingPictures : public TProgramsTest {};

TEST_F(ChangingPictures, APictureCutShortAndWrittenBackDuringTheRunIsNoCrash) {
    std::vector<std::string> Large;
    for (const char* Name : {"l1.jpg", "l2.jpg", "l3.jpg", "l4.jpg"}) {
        Large.push_back(Pics + "/" + Name);
        ASSERT_TRUE(WriteTestJpeg(Large.back(), 4000, 3000)) << Name;
    }
    Picture("small.jpg");
    for (int Run = 0; Run < 3; ++Run) {
        SCOPED_TRACE("run " + std::to_string(Run));
        TOutcome O;
        {
            const TChangingFiles Changing(Large);
            O = RunProgram(Velaro(), Given(Pics));
            EXPECT_GT(Changing.Rounds(), 0u);
        }
        ASSERT_FALSE(O.TimedOut) << Describe(O);
        EXPECT_EQ(O.Signal, 0) << Describe(O);
        EXPECT_TRUE(O.Status == 0 || O.Status == 1) << Describe(O);
        for (const char* Name : {"l1.jpg", "l2.jpg", "l3.jpg", "l4.jpg", "small.jpg"}) {
            EXPECT_GT(fs::file_size(Pics + "/lvdata/" + Name), 0u) << Name;
        }
        fs::remove_all(Pics + "/lvdata");
        fs::remove(Pics + "/_cat.html");
    }
}

} // namespace

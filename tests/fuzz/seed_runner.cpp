// Runs every file of a harness's seed corpus through its fuzz entry point, so the
// corpus is exercised (under the sanitizers too) by the ordinary test run.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(FuzzSeeds, EveryCorpusFileRunsCleanly)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::is_directory(KPA_FUZZ_CORPUS)) << KPA_FUZZ_CORPUS;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(KPA_FUZZ_CORPUS)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++count;
    }
    EXPECT_GT(count, 0) << "empty corpus";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

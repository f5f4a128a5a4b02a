#pragma once

// The one file dialog an export asked for: a save dialog with the overwrite
// prompt, no initial name, the given default extension and filter.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/qt_file_dialog.h"

inline void ExpectOneSaveDialog(const std::vector<FileDialogRequest>& requests, const std::string& defaultExt,
                                const std::string& filter)
{
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_EQ(requests[0].defaultExt, defaultExt);
    EXPECT_EQ(requests[0].fileName, "");
    EXPECT_EQ(requests[0].filter, filter);
}

/*
 * Packs the arguments into one request for the shared file dialog and maps a missing answer to an
 * empty string.
 */
#include "platform/ui/browse_file_dialog.h"

#include "platform/ui/qt_file_dialog.h"

std::string BrowseFile(const std::string& defaultExt, const std::string& filter, QWidget* parent, bool save)
{
    FileDialogRequest request;
    request.save = save;
    request.defaultExt = defaultExt;
    request.filter = filter;
    request.overwritePrompt = true;
    return GetFileDialog().GetPath(parent, request).value_or(std::string());
}

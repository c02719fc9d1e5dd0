// The screenshot: the whole screen saved as a JPEG under the program's
// Screens folder, named after the computer's clock time
// ("\Screens\YYMMDDhhmmss.jpg"). Ctrl+PrintScreen and the screenshot
// window's button take one.
//
// Threads: main thread.
#pragma once

#include <ctime>
#include <string>

namespace kovren {

// The screenshot's name of the local time `t`: "\Screens\170305070809.jpg"
// for 5 March 2017 07:08:09.
std::string ScreenshotName(const std::tm& t);

// Copies the screen (at the screen size taken at start-up) and saves it as
// a JPEG at the library's default quality under the name of the present
// local time, replacing a file of that name (two screenshots within one
// second share it). The file is written under a temporary name and renamed,
// so a reader never sees half a picture and a failed save leaves an older
// file of the name as it was. Returns the file-system path written. Throws
// std::runtime_error when the screen cannot be read or the file cannot be
// written.
std::string SaveScreenshot();

}  // namespace kovren

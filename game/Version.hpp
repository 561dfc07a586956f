#pragma once
namespace fr {
// The app's version text and number; activities and the table bundle gate on the number.
const char* AppVersionText();
float AppVersionNumber();
}  // namespace fr

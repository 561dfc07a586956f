#pragma once
namespace fr {
// The app's version code ("7.0.20", shown as "v7.0.20") and the version number derived from it:
// the code without its first two characters read as a decimal number (0.2). Table bundles and
// activities are gated on the number.
const char* AppVersionCode();
float AppVersionNumber();
// True when a table's minimum version `v` is at most this app's version number.
bool VersionCheck(float v);
}  // namespace fr

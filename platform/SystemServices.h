// The services of the system built for, under one set of names: what the
// composition root and the tests of the HTTP client take from the platform
// layer without naming a system.
#pragma once

#include "sizesources/FileInfo.h"
#include "sizesources/WalkOptions.h"

#include <string>

#ifdef _WIN32
#include "platform/windows/DirectoryWalk.h"
#include "platform/windows/WinHttpClient.h"
#include "platform/windows/WindowsFileSystem.h"
#include "platform/windows/WindowsNetworkCards.h"
#include "platform/windows/WindowsVolumes.h"
#include "platform/windows/WinsockRoundTripProbe.h"
#else
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/DirectoryWalk.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxNetworkCards.h"
#include "platform/linux/LinuxVolumes.h"
#include "platform/linux/SocketRoundTripProbe.h"
#endif

namespace zovorad {

#ifdef _WIN32
using TSystemFileSystem = TWindowsFileSystem;
using TSystemVolumeServices = TWindowsVolumeServices;
using TSystemHttpClient = TWinHttpClient;
using TSystemHttpClientFactory = TWinHttpClientFactory;
using TSystemNetworkCardSource = TWindowsNetworkCardSource;
using TSystemRoundTripProbe = TWinsockRoundTripProbe;

// Gives the Windows walk the name that callers use on either system. It has the same parameters
// and result as its counterpart below, and it is inline because several source files may include
// the header and each would otherwise define the function again.
inline TDirectorySize SystemDirectorySize(const std::string& Directory, const std::string& Mask,
                                          const TWalkOptions& Options) {
    return WindowsDirectorySize(Directory, Mask, Options);
}
#else
using TSystemFileSystem = TLinuxFileSystem;
using TSystemVolumeServices = TLinuxVolumeServices;
using TSystemHttpClient = TCurlHttpClient;
using TSystemHttpClientFactory = TCurlHttpClientFactory;
using TSystemNetworkCardSource = TLinuxNetworkCardSource;
using TSystemRoundTripProbe = TSocketRoundTripProbe;

// Serves every build without _WIN32. A build compiles just one of the two branches, so a change to
// this signature has to be made in the Windows branch as well; a difference would show up only
// when the other system is built. An exception from the walk passes through to the caller.
inline TDirectorySize SystemDirectorySize(const std::string& Directory, const std::string& Mask,
                                          const TWalkOptions& Options) {
    return LinuxDirectorySize(Directory, Mask, Options);
}
#endif

} // namespace zovorad

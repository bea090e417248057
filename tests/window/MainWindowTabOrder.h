// The order in which Tab walks the main window's controls, checked on the
// window model and on its widgets alike.
#pragma once

#include <string>
#include <vector>

namespace zovorad::test {

inline const std::vector<std::string> MainWindowTabOrder = {"edtDataSize",
                                                            "cbSizeUnit",
                                                            "btnDataSize",
                                                            "edtTransferSpeed",
                                                            "cbTransferUnit",
                                                            "btnTransferCalc",
                                                            "edtBandwidth",
                                                            "cbBandwidthUnit",
                                                            "btnPresets",
                                                            "edtNetworkEfficiency",
                                                            "btnEfficiency",
                                                            "btn50",
                                                            "btn80",
                                                            "btn85",
                                                            "btn90",
                                                            "btn95",
                                                            "edtActualSpeed",
                                                            "edtContentLength",
                                                            "btnEta",
                                                            "edtEstimatedTime",
                                                            "btnDetails",
                                                            "edtFiles",
                                                            "edtRoundTrip",
                                                            "btnMeasureRoundTrip",
                                                            "cbTransferMethod",
                                                            "edtRoundTripsPerFile",
                                                            "edtPerFileTime",
                                                            "edtFramingBytes",
                                                            "edtSetupTime",
                                                            "edtSetupRoundTrips",
                                                            "edtWorkPerByte",
                                                            "btnHelp",
                                                            "btnAbout",
                                                            "chkDecimalUnits",
                                                            "btnClear"};

} // namespace zovorad::test

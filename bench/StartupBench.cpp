// Starts exactly as the program does and quits as soon as the main window
// has been exposed and painted; bench/startup.sh times whole runs of it.
#include "platform/qt/Zovorad.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    return zovorad::RunZovorad(argc, argv, [](QWidget&) { QCoreApplication::quit(); });
}

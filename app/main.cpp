// Zovorad: estimates how long a data transfer over a network takes.
#include "platform/qt/Zovorad.h"

int main(int argc, char** argv) {
    return zovorad::RunZovorad(argc, argv);
}

// The Windows build of the tests makes no certificates (they are made with
// OpenSSL): the HTTPS tests skip before they ask for any.
#include "tests/platform/HttpTestCerts.h"

#include <stdexcept>

namespace zovorad::test {

const TTestPki& TTestPki::Get() {
    throw std::logic_error("this build makes no test certificates");
}

} // namespace zovorad::test

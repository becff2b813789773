/*
 * Checks that the library's exceptions hand back the given reason unchanged and can be caught
 * through a base type, std::exception or XJException.
 */
#include "IMSDK/utilites/XJDataErrException.h"
#include "IMSDK/utilites/XJErrorCode.h"
#include "IMSDK/utilites/XJException.h"

#include <gtest/gtest.h>

namespace {

TEST(XJException, CarriesItsNameAndExactlyTheReason) {
    try {
        throw XJException::Reason("read termainator len err!");
    } catch (const std::exception& raised) {
        // The cast recovers the concrete type from the base reference; the assertion leaves the
        // test before a null pointer could be used.
        const auto* exception = dynamic_cast<const XJException*>(&raised);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->name(), "XJException");
        EXPECT_EQ(exception->reason(), "read termainator len err!");
        EXPECT_STREQ(raised.what(), "read termainator len err!");
    }
}

TEST(XJException, DataErrorIsCaughtAsTheBaseType) {
    try {
        throw XJDataErrException("bad data");
    } catch (const XJException& exception) {
        EXPECT_EQ(exception.reason(), "bad data");
    }
    EXPECT_EQ(XJDataErrException::TAG(), "XJDataErrException");
    EXPECT_EQ(XJErrorCode::TAG(), "XJErrorCode");
}

}  // namespace

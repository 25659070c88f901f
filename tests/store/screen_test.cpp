// The device screen as the device program reads it.
#define CE_HOST_SIDE
#include "ce_store.h"

#include <gtest/gtest.h>

TEST(Screen, WorkAreaIsBelowTheNavigationBar)
{
    RECT r = {};
    ASSERT_TRUE(CeSystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(26, r.top);
    EXPECT_EQ(240, r.right);
    EXPECT_EQ(320, r.bottom);
    EXPECT_FALSE(CeSystemParametersInfoW(SPI_GETWORKAREA, 0, nullptr, 0));
    // Other queries reach the desktop.
    NONCLIENTMETRICSW m = {};
    m.cbSize = sizeof m;
    EXPECT_TRUE(CeSystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof m, &m, 0));
}

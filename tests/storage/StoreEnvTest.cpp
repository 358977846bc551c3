// The engine environment: each setter reaches the engine, and the date settings set
// the process's short date format.

#include "Formats.h"
#include "StoreEnv.h"
#include "xbengine.h"

#include <gtest/gtest.h>

namespace {

// Building a component does not push its defaults to the engine: the engine keeps the values set
// just before, while the getters answer the component's own defaults.
TEST(StoreEnv, ANewComponentLeavesTheEngineAlone) {
    xb_SetSoftSeek(1);
    xb_SetDeleted(1);
    TStoreEnv env;
    EXPECT_EQ(xb_SysProp(1000, 0), 1);
    EXPECT_EQ(xb_SysProp(1006, 0), 1);
    EXPECT_FALSE(env.SoftSeek());
    EXPECT_EQ(env.MemoBlockSize(), 64);
    EXPECT_EQ(env.LockTimeout(), 1);
    // Puts the engine settings back off for the tests that follow.
    xb_SetSoftSeek(0);
    xb_SetDeleted(0);
}

TEST(StoreEnv, SettersReachTheEngine) {
    TStoreEnv env;
    env.setDeleted(true);
    EXPECT_EQ(xb_SysProp(1006, 0), 1);
    env.setSoftSeek(true);
    EXPECT_EQ(xb_SysProp(1000, 0), 1);
    env.setExact(true);
    EXPECT_EQ(xb_SysProp(1002, 0), 1);
    env.setDeleted(false);
    env.setSoftSeek(false);
    env.setExact(false);
    // The sum checks that every one of the three settings is back to 0.
    EXPECT_EQ(xb_SysProp(1006, 0) + xb_SysProp(1000, 0) + xb_SysProp(1002, 0), 0);
}

struct DateCase {
    TStoreDateFrmt format;
    bool century;
    const char* shortForm;
    char separator;
};

TEST(StoreEnv, DateSettingsSetTheShortDateForm) {
    const DateCase cases[] = {
        {TStoreDateFrmt::dfAmerican, false, "mm/dd/yy", '/'},  {TStoreDateFrmt::dfAmerican, true, "mm/dd/yyyy", '/'},
        {TStoreDateFrmt::dfGerman, true, "dd.mm.yyyy", '.'},   {TStoreDateFrmt::dfAnsi, true, "yyyy.mm.dd", '.'},
        {TStoreDateFrmt::dfItalian, false, "dd-mm-yy", '-'},   {TStoreDateFrmt::dfBritish, false, "dd/mm/yy", '/'},
    };
    // Each case uses a fresh component and sets century before format, so the short form shows
    // both settings.
    for (const DateCase& c : cases) {
        TStoreEnv env;
        env.setCentury(c.century);
        env.setDateFormat(c.format);
        EXPECT_EQ(ui::Formats::shortDateFormat().toStdString(), c.shortForm);
        EXPECT_EQ(ui::Formats::dateSeparator(), QChar(c.separator));
    }
    // Century on German, then ANSI: four-digit years and the ANSI separator.
    TStoreEnv env;
    env.setDateFormat(TStoreDateFrmt::dfGerman);
    env.setCentury(true);
    EXPECT_EQ(ui::Formats::shortDateFormat(), "dd.mm.yyyy");
    EXPECT_EQ(ui::Formats::dateSeparator(), QChar('.'));
    env.setDateFormat(TStoreDateFrmt::dfAnsi);
    EXPECT_EQ(ui::Formats::shortDateFormat(), "yyyy.mm.dd");
    // Sets the component back to American without century, and the engine's date format back
    // directly, for the tests that follow.
    env.setDateFormat(TStoreDateFrmt::dfAmerican);
    env.setCentury(false);
    xb_SetDateFormat(0);
}

}  // namespace

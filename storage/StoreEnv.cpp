/*
 * Passes each engine setting to the engine and keeps it for its getter. The date setters also keep
 * the process's short date form and separator in step with the engine's date format, through
 * formOf.
 */
#include "StoreEnv.h"

#include "Formats.h"
#include "xbengine.h"

namespace {

struct DateForm {
    QChar separator;
    const char* shortForm;
    const char* centuryForm;
};

// Gives the separator and the two-digit and four-digit year forms for a format. British and French
// share one form, as do Italian and Spanish. A value outside the enum falls back to the American
// forms.
DateForm formOf(TStoreDateFrmt format) {
    switch (format) {
    case TStoreDateFrmt::dfAmerican: return {'/', "mm/dd/yy", "mm/dd/yyyy"};
    case TStoreDateFrmt::dfAnsi: return {'.', "yy.mm.dd", "yyyy.mm.dd"};
    case TStoreDateFrmt::dfBritish:
    case TStoreDateFrmt::dfFrench: return {'/', "dd/mm/yy", "dd/mm/yyyy"};
    case TStoreDateFrmt::dfGerman: return {'.', "dd.mm.yy", "dd.mm.yyyy"};
    case TStoreDateFrmt::dfItalian:
    case TStoreDateFrmt::dfSpanish: return {'-', "dd-mm-yy", "dd-mm-yyyy"};
    }
    return {'/', "mm/dd/yy", "mm/dd/yyyy"};
}

}  // namespace

void TStoreEnv::setExact(bool on) {
    xb_SetExact(on);
    exact_ = on;
}

// Sets the short date form for the current format; the separator stays as it is.
void TStoreEnv::setCentury(bool on) {
    xb_SetCentury(on);
    century_ = on;
    const DateForm form = formOf(dateFormat_);
    ui::Formats::setShortDateFormat(on ? form.centuryForm : form.shortForm);
}

void TStoreEnv::setDateFormat(TStoreDateFrmt format) {
    xb_SetDateFormat(static_cast<int>(format));
    dateFormat_ = format;
    const DateForm form = formOf(format);
    ui::Formats::setDateSeparator(form.separator);
    ui::Formats::setShortDateFormat(form.shortForm);
    // The two-digit form is set first. Running setCentury again then swaps in the four-digit form
    // when the century setting is already on.
    if (century_) setCentury(true);
}

void TStoreEnv::setLockTimeout(int seconds) {
    lockTimeout_ = seconds;
    xb_SetLockTimeout(seconds);
}

void TStoreEnv::setMemoBlockSize(int size) {
    memoBlockSize_ = size;
    xb_SetMemoBlockSize(size);
}

void TStoreEnv::setSoftSeek(bool on) {
    xb_SetSoftSeek(on);
    softSeek_ = on;
}

void TStoreEnv::setDeleted(bool on) {
    xb_SetDeleted(on);
    deleted_ = on;
}

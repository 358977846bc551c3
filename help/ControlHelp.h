#pragma once

class QWidget;
class TPopupHelp;

namespace help {

struct TPopupHelpData;

// The help component of the form that owns `control`: the last TPopupHelp among the
// form's own components. Null when the control is itself a window or its form has none.
TPopupHelp* HelpComponentOf(const QWidget* control);

// The record to show for `control`, looked up by its object name (redirects followed)
// in its own form's help component; null when it has none.
TPopupHelpData* HelpRecordFor(const QWidget* control);

// What to show when a user asks about a control: the record, and the control whose
// rectangle places the popup. After a redirect the record is the target's but the
// popup is still placed from the control asked about.
struct ControlHelp {
    TPopupHelpData* record = nullptr;
    QWidget* placedFrom = nullptr;
};

// The help of `control`, or else of its nearest parent that has help; the form itself is
// never looked up. An empty result (null record) means nothing to show.
ControlHelp FindControlHelp(QWidget* control);

}  // namespace help

#pragma once

class QMenu;
class TPopupHelp;

namespace help {
class TWhatsThisMenu;
}

// "What's this?" for the items of a window's menu: F1 on the highlighted item shows its
// help text beside it, and a right click on an item opens the window's "What's this?"
// menu for it. An item's text is the entry of the window's help component named as
// the item (its object name); items without a text behave as before.
void BindMenuHelp(QMenu& menu, TPopupHelp& help, help::TWhatsThisMenu& whatsThis);

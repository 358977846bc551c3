#pragma once

// Progress of the engine's long operations arrives at the registered window as a key
// press whose key code is the percentage done, negated, as a 16-bit value.
namespace ui {

void installEngineProgress();

// Whether a key code is such a progress report, and the percentage it carries.
bool isProgressKey(int key);
int progressPercent(int key);

}  // namespace ui

#include "audio/dim_cycle.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "audio/volume_fields.h"
#include "window/form1.h"
#include "window/master_volume.h"
#include "window/numbers.h"

namespace tavo {

namespace {

constexpr const char* kFeature = "dim cycle";
constexpr std::size_t kMaxNoDimChars = 5;

}  // namespace

void DimCycle::Check2_Click() {
  Form1& f = form_;
  f.Timer2.setEnabled(false);
  if (f.Check2.value == 1) {
    if (!dimLevel(f.Text1_3.text)) {
      showFieldMessage(f, kDimLevelNotANumber);
      // Set directly: the switch-off path would write a level that was never saved.
      f.Check2.value = 0;
      return;
    }
    startDimPhase();
    f.state.dimphase = 0;
    f.Timer2.setEnabled(true);
    f.updatecolor(f.state.dimphase);
    dimlength = f.Text1_4.text;
    dimcount = 0;
    f.add2combo();
  } else {
    module2_.setvol(0, f.savedvol);
    f.restoresOnClose.clear(kFeature);
    f.Timer2.setEnabled(false);
    f.resetcolor();
  }
}

void DimCycle::Timer2_Timer() {
  Form1& f = form_;
  SharedState& s = f.state;
  ++dimcount;
  if (leadingNumber(dimlength) != static_cast<double>(dimcount)) return;
  s.dimphase = static_cast<std::int16_t>(~s.dimphase);
  if (s.dimphase == -1) {
    dimlength = f.Text1_5.text;
    module2_.setvol(0, f.savedvol);
    f.restoresOnClose.clear(kFeature);
  }
  if (s.dimphase == 0) {
    dimlength = f.Text1_4.text;
    startDimPhase();
  }
  f.updatecolor(s.dimphase);
  dimcount = 0;
}

// Remembers the level and dims. A level that is no longer a number leaves the volume as it is: a
// timer tick has no one to ask, and the cycle keeps its rhythm.
void DimCycle::startDimPhase() {
  Form1& f = form_;
  f.savedvol = module2_.getvol(0);
  // Registered before the write, so that the level to put back is on disk before the dim.
  f.restoresOnClose.set(kFeature, f.savedvol, [this, &f] { module2_.setvol(0, f.savedvol); });
  if (const std::optional<std::int16_t> level = dimLevel(f.Text1_3.text))
    module2_.setvol(0, *level);
}

void DimCycle::Combo1_Click(int index) {
  Form1& f = form_;
  if (index >= 0 && index < static_cast<int>(f.Combo1.items.size())) {
    const std::string& entry = f.Combo1.items[static_cast<std::size_t>(index)];
    const std::size_t colon = entry.find(':');
    if (colon != std::string::npos) {
      f.Text1_4.text = entry.substr(0, colon);
      f.Text1_5.text = entry.substr(colon + 1, kMaxNoDimChars);
    }
  }
  f.setFocus(f.Check2);
}

void DimCycle::Label2_Click() { std::swap(form_.Text1_4.text, form_.Text1_5.text); }

}  // namespace tavo

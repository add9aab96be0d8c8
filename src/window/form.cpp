/*
 * Finds a control by exact name; the first added wins.
 */
#include "window/form.h"

namespace tavo {

Control* Form::find(const std::string& name) const {
  for (Control* c : controls_)
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace tavo

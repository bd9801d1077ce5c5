/*
 * Sets the look of controls in and out of use, and puts a field's placeholder back.
 */
#include "visit/ControlState.h"

#include <cassert>
#include <string>

#include "platform/display/Node.h"
#include "platform/display/TextField.h"
#include "visit/PlaceholderTable.h"

namespace roulette {

void ControlState::setUsable(Node& control, bool usable) {
    control.setEnabled(usable);
    control.setAlpha(usable ? 1.0 : kUnusableAlpha);
}

void ControlState::showPlaceholder(TextField& field) {
    // The row is found by instance name, so the field must have one in the placeholder table.
    const PlaceholderRow* row = placeholderFor(field.name());
    assert(row != nullptr && "not a watched field");
    field.setText(std::string(row->placeholder));
    field.setColor(kPlaceholderColor);
    field.setPassword(false);
}

}  // namespace roulette

#pragma once
// Lists whose value is chosen, never typed: a key that carries a character
// is refused with the notice that the value is chosen from the list (no
// search by the first letters picks a row the user did not choose); the keys
// that move through the list or open it pass.

class QComboBox;

namespace varkell::jx_visual {

void chooseOnlyFromList(QComboBox* list);

}  // namespace varkell::jx_visual

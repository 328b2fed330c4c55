#pragma once
// What the program's help viewers answer for a resource they do not serve
// (outside the help folder or the page's archive, not a regular file, too
// large, not decodable): a blank one. Answering none would make the text
// document read the name from the disk itself, outside every check, and
// wait for ever on a pipe.

#include <QVariant>

namespace varkell::visual {

// One transparent pixel for an image, empty bytes for anything else.
QVariant blankResource(int type);

}  // namespace varkell::visual

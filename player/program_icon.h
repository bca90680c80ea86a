#pragma once
// The program's own icon (the icon resource 128 of the player): the window icon,
// the drag icon and the picture of a minimised window.
#include <QIcon>

QIcon ProgramIcon();

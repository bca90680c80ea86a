#pragma once
// The event pump of the player while it waits for a program it started
// (ShellOpenAndWait): its windows keep painting and taking input, its timers are held,
// and a request to quit ends the wait.

namespace player {

void InstallShellWaitEventPump();

// The program has been asked to end; a running wait stops.
void NoteQuitRequested();

}  // namespace player

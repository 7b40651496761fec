/*
 * A console handler turns Ctrl-C and Ctrl-Break into a signalled event, on which arrived_within
 * waits.
 */
#include <windows.h>

#include <system_error>

#include "tools/board/interrupt.h"

namespace tool {

namespace {

// Set by the console's handler thread; one holder at a time waits on it.
HANDLE interrupt_event = nullptr;

BOOL WINAPI take_interrupt(DWORD event) {
  // FALSE passes other events, such as the closing of the console window, on to the next handler.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  SetEvent(interrupt_event);
  return TRUE;
}

}  // namespace

struct HeldInterrupt::Held {};

HeldInterrupt::HeldInterrupt() : held_(std::make_unique<Held>()) {
  // Manual reset: once set, the event stays set, so later calls of arrived_within answer true at
  // once.
  interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (interrupt_event == nullptr || !SetConsoleCtrlHandler(&take_interrupt, TRUE)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "cannot hold Ctrl-C back");
  }
}

HeldInterrupt::~HeldInterrupt() {
  // The handler goes first, as it uses the event closed next.
  SetConsoleCtrlHandler(&take_interrupt, FALSE);
  CloseHandle(interrupt_event);
  interrupt_event = nullptr;
}

bool HeldInterrupt::arrived_within(std::chrono::milliseconds interval) {
  return WaitForSingleObject(interrupt_event, static_cast<DWORD>(interval.count())) == WAIT_OBJECT_0;
}

}  // namespace tool

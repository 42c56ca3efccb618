// What differs between a native process and a page in a browser. One source file per host, chosen by the
// build: native_host.cpp here, web/web_host.cpp for the browser.
#pragma once
#include <functional>

namespace eng {

// Calls frame until it returns false: back to back natively, then returns. In a page it returns at once
// and the browser calls frame on its animation frames from then on, so what frame uses must outlive it.
void RunFrameLoop(const std::function<bool()>& frame);
// The host waits for the display between frames (the browser does), so the loop must not sleep.
bool HostPacesFrames();
// Called by the store after each commit: the browser copies its files to persistent storage.
void AfterStoreCommit();
bool HostIsBrowser();
// A browser whose main pointer is a finger (a phone or tablet): the game starts in touch mode.
bool HostIsTouchFirst();

}  // namespace eng

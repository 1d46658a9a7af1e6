#pragma once

// Text makes cairo and fontconfig build caches that they keep for the life of the process;
// whatever draws text asks for them to be let go at its end, after every surface is
// released, so that a leak check sees only what is really lost. Asking twice changes nothing.
namespace FontCaches {
void ReleaseAtExit();
}

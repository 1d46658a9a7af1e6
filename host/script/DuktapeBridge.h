#pragma once

#include <string>

class ScriptEngineUtils;

// The scripting objects of the engine inside a Duktape heap (see DuktapeScriptRunner).
namespace DuktapeBridge {
// Runs the source in a new heap; true with the completion value as text (empty for
// undefined), false with the error's message.
bool Evaluate(ScriptEngineUtils& engine, const std::string& source, const std::string& fileName, std::string& result,
              std::string& error);
}  // namespace DuktapeBridge

#pragma once

#include <vector>

// Process-wide state of the plug-in code (singletons, caches, registries, counters) names here
// how it goes back to its state at start. A process that runs many independent jobs one after
// the other, as a test runner does, calls runAll() between them so that no job sees what
// another left behind. Each owner registers once, in the file that holds the state:
//
//     const dtpProcessReset::Registration kResetFoo(&Foo::resetInstance);
//
// The list lives in an inline function, so it needs no library of its own and each shared
// library (each plug-in) keeps its own list beside its own singletons.
class dtpProcessReset {
public:
    using Hook = void (*)();

    struct Registration {
        explicit Registration(Hook hook) { dtpProcessReset::add(hook); }
    };

    static void add(Hook hook) { hooks().push_back(hook); }

    // Latest registered first, so that state built over other state goes before it.
    static void runAll() {
        const std::vector<Hook> all = hooks();
        for (auto hook = all.rbegin(); hook != all.rend(); ++hook) (*hook)();
    }

    static std::size_t count() { return hooks().size(); }

private:
    static std::vector<Hook>& hooks() {
        static std::vector<Hook> list;
        return list;
    }
};

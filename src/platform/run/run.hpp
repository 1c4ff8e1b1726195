// One run of the game, put together the same way for every edition: the
// command line answered, the language chosen once, the game played (and
// recorded, and kept where the edition keeps things) or a recording
// replayed, on whatever host the edition's main hands over.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/language.hpp"
#include "core/platform.hpp"
#include "core/scene.hpp"
#include "platform/run/host.hpp"
#include "platform/run/options.hpp"

namespace recording {
class Sink;
}

// Runs the game on host as the command line asks; returns the exit status.
// Everything said about the run (its command line, its recording, what
// cannot be kept) is in the player's language: --lang, else the system's.
// A replay shows its game in the language its recording keeps.
int runGame(Host& host, const CommandLine& cl);

// The same for options read already: the game played or replayed, never a
// command line answered (the page hands its settings over this way: it has
// no --help or misused option to answer, and so carries none of the texts).
int runGame(Host& host, const Options& o);

// A callable lent for the length of one call (a lambda, a function): two
// pointers, nothing copied or allocated. A std::function would keep a copy,
// and bring its copying, type tests and destruction into every program
// that makes one.
template <class Signature>
class Lent;
template <class R, class... Args>
class Lent<R(Args...)> {
public:
    // Not explicit: a lambda or a function is lent as a std::function would be.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Lent> &&
                                                std::is_invocable_r_v<R, std::remove_reference_t<F>&, Args...>>>
    Lent(F&& f) noexcept {
        using Callee = std::remove_reference_t<F>;
        if constexpr (std::is_function_v<Callee>) {
            target_.function = reinterpret_cast<void (*)()>(&f);
            call_ = [](Target t, Args... args) -> R {
                return reinterpret_cast<Callee*>(t.function)(std::forward<Args>(args)...);
            };
        } else {
            target_.object = const_cast<void*>(static_cast<const void*>(std::addressof(f)));
            call_ = [](Target t, Args... args) -> R {
                return (*static_cast<Callee*>(t.object))(std::forward<Args>(args)...);
            };
        }
    }
    R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }

private:
    union Target {
        void* object;
        void (*function)();
    };
    Target target_;
    R (*call_)(Target, Args...);
};

// Prints one text, for the length of a call.
using SayNow = Lent<void(const std::string&)>;
// The catalog for a language, as a host gives it.
using CatalogFor = Lent<const Catalog*(Language)>;

// Plays the game with these settings on platform (its lines translated by
// catalog), recording it to sink (none: not recorded) with the catalog's
// fingerprint.
void playRecorded(Platform& platform, recording::Sink* sink, std::string_view edition, const RunOptions& run,
                  const Catalog* catalog);

// Replays a recording on platform, in the language the recording keeps, and
// returns the exit status: 0 at its end or the game's, 2 when it cannot be
// read, does not fit the game, or keeps a language whose catalog cannot be
// loaded. Either way one line says so, in said's language, naming the
// recording and the line; one more line, before it, where the recording was
// made with another catalog of its language than the one it is played with.
int replayRecording(Platform& platform, Replay replay, const Speech& said, SayNow say, CatalogFor catalogs);

#include "platform/posix/key_input.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "core/platform.hpp"
#include "platform/posix/key_decoder.hpp"
#include "platform/posix/monotonic_clock.hpp"

bool KeyInput::fill(std::int64_t timeoutUs) {
    const std::int64_t deadline = timeoutUs < 0 ? 0 : monotonicUs() + timeoutUs;
    for (;;) {
        timespec wait{};
        bool last = true;
        if (timeoutUs >= 0) {
            std::int64_t rest = deadline - monotonicUs();
            if (rest < 0) rest = 0;
            // The kernel may wake a poll up to 0.1% of its time-out late
            // (1.5 ms on a 1.5 s wait): a long wait stops short by more than
            // that, and a last short one meets the deadline to within the
            // timer's slack.
            if (rest > 2000) {
                rest -= std::max<std::int64_t>(rest / 500, 1000);
                last = false;
            }
            wait = timespec{static_cast<time_t>(rest / 1000000), static_cast<long>((rest % 1000000) * 1000)};
        }
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        const int r = ::ppoll(&pfd, 1, timeoutUs < 0 ? nullptr : &wait, nullptr);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw InputClosed{};
        }
        if (r == 0) {
            if (last) return false;
            continue;
        }
        char chunk[512];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) {
            // EAGAIN: the terminal was left non-blocking and another reader
            // took the bytes; wait again.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw InputClosed{};
        }
        if (n == 0) throw InputClosed{};
        buf_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
}

int KeyInput::waitKey(std::int64_t deadlineUs) {
    const std::int64_t deadline = deadlineUs < 0 ? -1 : deadlineUs;
    for (;;) {
        if (!buf_.empty()) {
            // Through a pipe every byte is a key.
            KeyScan k{KeyScan::Byte, 1};
            if (terminal_) {
                k = scanKey(buf_, gbk_, false);
                if (k.kind == KeyScan::Incomplete) {
                    if (partialSince_ < 0) partialSince_ = monotonicUs();
                    if (monotonicUs() - partialSince_ >= kRestOfKeyMicros) k = scanKey(buf_, gbk_, true);
                }
            }
            if (k.kind != KeyScan::Incomplete) {
                partialSince_ = -1;
                const int key = k.kind == KeyScan::Byte ? static_cast<unsigned char>(buf_[0]) : KeyCode::Special;
                buf_.erase(0, k.length);
                return key;
            }
            // Wait for the rest of the key, but not past the caller's time:
            // what has come stays for the next wait.
            std::int64_t until = partialSince_ + kRestOfKeyMicros;
            if (deadline >= 0) until = std::min(until, deadline);
            if (!fill(std::max<std::int64_t>(0, until - monotonicUs())) && deadline >= 0 && monotonicUs() >= deadline) {
                return KeyCode::None;
            }
            continue;
        }
        if (!fill(deadline < 0 ? -1 : std::max<std::int64_t>(0, deadline - monotonicUs()))) return KeyCode::None;
    }
}

int KeyInput::nextByte() {
    if (buf_.empty()) fill(-1);
    const auto c = static_cast<unsigned char>(buf_[0]);
    buf_.erase(0, 1);
    return c;
}

// The first bytes the game shows, a clear and the first character of the
// speed prompt, written by a program that sets nothing up: the start-up
// benchmark's floor.
#include <unistd.h>

int main() {
    static const char first[] = "\f\xe6\x8f\x90";  // form feed, "提"
    return write(STDOUT_FILENO, first, sizeof first - 1) == sizeof first - 1 ? 0 : 1;
}

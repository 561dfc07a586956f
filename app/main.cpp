#include <cstdio>

int main() {
    std::puts("flipride");
    return 0;
}

// The one-statement failure of Base and of every module that reaches Base through its stub:
// `return fail(code, value);` sets the last-error code and returns the value, `return fail(code);`
// does the same in a function without a result. errSetLastError must be declared before this
// header: Base's own function inside Base, the stub's variable in a module.
#pragma once

template <typename T> inline T fail(int code, T value) {
    errSetLastError(code);
    return value;
}

inline void fail(int code) {
    errSetLastError(code);
}

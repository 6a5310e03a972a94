// SPDX-License-Identifier: GPL-3.0-or-later
/* A remote-control library for the tests: it reports the receiver, model
 * and key codes that the environment scripts, and logs every call.
 *
 *   TB_REMOTE_CARDS  what GetCardCount returns (default 1)
 *   TB_REMOTE_OPEN   what OpenCard returns (default 1)
 *   TB_REMOTE_TYPE   what GetRemoteType returns (default 0)
 *   TB_REMOTE_CODES  the codes GetRemoteCode returns, one per call, comma
 *                    separated; -1 once they are used up
 *   TB_REMOTE_LOG    a file that gets one line per call
 *   TB_REMOTE_MARKER a file that gets the line "constructor" when the
 *                    library is loaded (its constructor runs inside dlopen,
 *                    before any function is called)
 *
 * Built a second time without UnInit (TB_LEAVE_OUT_UNINIT). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define EXPORT __attribute__((visibility("default")))

__attribute__((constructor)) static void mark_loaded(void) {
    const char* path = getenv("TB_REMOTE_MARKER");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fputs("constructor\n", f);
    fclose(f);
}

static int codes[1024];
static int code_count;
static int next_code;

static void log_call(const char* what, int value) {
    const char* path = getenv("TB_REMOTE_LOG");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    if (value == INT32_MIN) fprintf(f, "%s\n", what);
    else fprintf(f, "%s %d\n", what, value);
    fclose(f);
}

static int env_int(const char* name, int fallback) {
    const char* v = getenv(name);
    return v && *v ? (int)strtol(v, NULL, 10) : fallback;
}

EXPORT int32_t GetCardCount(void) {
    const char* p = getenv("TB_REMOTE_CODES");
    code_count = 0;
    next_code = 0;
    while (p && *p && code_count < (int)(sizeof codes / sizeof codes[0])) {
        char* end;
        const long code = strtol(p, &end, 10);
        if (end == p) break;
        codes[code_count++] = (int)code;
        p = *end == ',' ? end + 1 : end;
    }
    log_call("GetCardCount", INT32_MIN);
    return env_int("TB_REMOTE_CARDS", 1);
}

EXPORT int32_t OpenCard(int32_t index) {
    log_call("OpenCard", index);
    return env_int("TB_REMOTE_OPEN", 1);
}

EXPORT int32_t GetRemoteType(void) {
    log_call("GetRemoteType", INT32_MIN);
    return env_int("TB_REMOTE_TYPE", 0);
}

EXPORT int32_t GetRemoteCode(void) {
    const int code = next_code < code_count ? codes[next_code++] : -1;
    log_call("GetRemoteCode", code);
    return code;
}

#ifndef TB_LEAVE_OUT_UNINIT
EXPORT int32_t UnInit(void) {
    log_call("UnInit", INT32_MIN);
    return 0;
}
#endif

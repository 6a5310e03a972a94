// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for libavformat that says it is of another major version than
// the one the program was built for (and has nothing else): the program must
// refuse it when it opens its audio libraries.
unsigned avformat_version(void) { return (unsigned)TB_FAKE_MAJOR << 16 | 100u; }

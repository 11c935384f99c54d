#!/usr/bin/env python3
"""Writes mt19937ar_reference.txt: the reference generator's check table (array seeding with
0x123, 0x234, 0x345, 0x456; 1000 32-bit outputs, then 1000 outputs in [0, 1)), printed five to a
line. A straightforward transcription of the reference algorithm, kept apart from the engine's
code so that the engine's test compares against an independent result."""

import os

N, M = 624, 397
MASK = 0xFFFFFFFF


class MT:
    def __init__(self):
        self.mt = [0] * N
        self.mti = N + 1

    def init_genrand(self, s):
        self.mt[0] = s & MASK
        for i in range(1, N):
            p = self.mt[i - 1]
            self.mt[i] = (1812433253 * (p ^ (p >> 30)) + i) & MASK
        self.mti = N

    def init_by_array(self, key):
        self.init_genrand(19650218)
        i, j = 1, 0
        for _ in range(max(N, len(key))):
            p = self.mt[i - 1]
            self.mt[i] = ((self.mt[i] ^ ((p ^ (p >> 30)) * 1664525)) + key[j] + j) & MASK
            i += 1
            j += 1
            if i >= N:
                self.mt[0] = self.mt[N - 1]
                i = 1
            if j >= len(key):
                j = 0
        for _ in range(N - 1):
            p = self.mt[i - 1]
            self.mt[i] = ((self.mt[i] ^ ((p ^ (p >> 30)) * 1566083941)) - i) & MASK
            i += 1
            if i >= N:
                self.mt[0] = self.mt[N - 1]
                i = 1
        self.mt[0] = 0x80000000

    def genrand_int32(self):
        mag01 = (0, 0x9908B0DF)
        if self.mti >= N:
            if self.mti == N + 1:
                self.init_genrand(5489)
            mt = self.mt
            for kk in range(N - M):
                y = (mt[kk] & 0x80000000) | (mt[kk + 1] & 0x7FFFFFFF)
                mt[kk] = mt[kk + M] ^ (y >> 1) ^ mag01[y & 1]
            for kk in range(N - M, N - 1):
                y = (mt[kk] & 0x80000000) | (mt[kk + 1] & 0x7FFFFFFF)
                mt[kk] = mt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 1]
            y = (mt[N - 1] & 0x80000000) | (mt[0] & 0x7FFFFFFF)
            mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ mag01[y & 1]
            self.mti = 0
        y = self.mt[self.mti]
        self.mti += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & MASK

    def genrand_real2(self):
        return self.genrand_int32() * (1.0 / 4294967296.0)


def main():
    g = MT()
    g.init_by_array([0x123, 0x234, 0x345, 0x456])
    out = ["1000 outputs of genrand_int32()\n"]
    for i in range(1000):
        out.append("%10d " % g.genrand_int32())
        if i % 5 == 4:
            out.append("\n")
    out.append("\n1000 outputs of genrand_real2()\n")
    for i in range(1000):
        out.append("%10.8f " % g.genrand_real2())
        if i % 5 == 4:
            out.append("\n")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mt19937ar_reference.txt")
    with open(path, "w", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Independent reference for the known answers in tests/shr3cong_test.cpp and
tests/swb2712_test.cpp.

Python floats are IEEE doubles with every operation rounded on its own, and
math.exp and math.log call the platform's mathematics library, as the C++
library does. The integer steps are exact big-integer arithmetic reduced
mod 2^32. Run once with Debian's /usr/bin/python3; it prints the tables the
tests hold (nothing here is read at test time).
"""
import math
import struct

M32 = 0xFFFFFFFF


def bits(d):
    return struct.unpack('<Q', struct.pack('<d', d))[0]


def dbl(u):
    return struct.unpack('<d', struct.pack('<Q', u))[0]


def xorshift(w):
    w ^= (w << 13) & M32
    w ^= w >> 17
    w ^= (w << 5) & M32
    return w


def fnv1a(values):
    """FNV-1a 64 over the little-endian bytes of each double's bit pattern."""
    h = 0xCBF29CE484222325
    for v in values:
        for byte in struct.pack('<d', v):
            h ^= byte
            h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


# ----------------------------------------------------------------- shr3cong
K = dbl(0x3DEFFFFFFFFFFFFF)
V = [0.340945, 0.4573146, 0.5397793, 0.6062427, 0.6631691, 0.7136975, 0.7596125, 0.8020356,
     0.8417227, 0.8792102, 0.9148948, 0.9490791, 0.9820005, 1.0138492, 1.044781, 1.0749254,
     1.1043917, 1.1332738, 1.161653, 1.189601, 1.2171815, 1.2444516, 1.2714635, 1.298265,
     1.3249008, 1.3514125, 1.3778399, 1.4042211, 1.4305929, 1.4569915, 1.4834527, 1.5100122,
     1.5367061, 1.5635712, 1.5906454, 1.617968, 1.6455802, 1.6735255, 1.7018503, 1.7306045,
     1.7598422, 1.7896223, 1.8200099, 1.851077, 1.8829044, 1.9155831, 1.9492166, 1.9839239,
     2.0198431, 2.0571356, 2.095993, 2.136645, 2.1793713, 2.2245175, 2.2725186, 2.3239338,
     2.3795008, 2.4402218, 2.5075117, 2.5834658, 2.6713916, 2.7769942, 2.7769942, 2.7769942,
     2.7769942]
B, C1, C2, AA, CC, PC, XN = (0.4878992, 0.9689279, 1.301198, 12.37586, 12.67706, 0.01958303,
                             2.776994)


class Shr3Cong:
    def __init__(self, cong, shr3):
        self.cong, self.shr3 = cong, shr3

    def step(self):
        self.shr3 = xorshift(self.shr3)
        self.cong = (69069 * self.cong + 1234567) & M32
        return (self.shr3 + self.cong) & M32

    @staticmethod
    def signed(r):
        return float(r - (1 << 32) if r >= 1 << 31 else r)

    def uniform(self):
        return float(self.step()) * K

    def open_uniform(self):
        return self.signed(self.step()) * K + 0.5

    def normal(self):
        """Returns (deviate, path)."""
        r = self.step()
        k = r & 63
        x = (self.signed(r) * 2.0 ** -31) * V[k + 1]
        if abs(x) <= V[k]:
            return x, 'rectangle'
        w = (abs(x) - V[k]) / (V[k + 1] - V[k])
        y = self.open_uniform()
        s = y + w
        sign = '+' if x > 0 else '-'
        if s > C2:
            return (B - (w * B) if x > 0 else (w * B) - B), 'reflected' + sign
        if s <= C1:
            return x, 'wedge-inner'
        q = B - (w * B)
        if y > CC - math.exp((q * -0.5) * q) * AA:
            return (q if x > 0 else -q), 'wedge-q' + sign
        if math.exp((x * -0.5) * x) >= math.exp((V[k + 1] * -0.5) * V[k + 1]) + (y * PC) / V[k + 1]:
            return x, 'wedge-density'
        attempts = 0
        while True:
            attempts += 1
            a = math.log(self.open_uniform())
            y2 = self.open_uniform()
            t = a / XN
            b = math.log(y2) * -2.0
            if t * t < b:
                break
        return (XN - t if x > 0 else t - XN), 'tail%s x%d' % (sign, attempts)


def seeded(seed):
    return Shr3Cong(362436069, seed if seed else 521288629)


def shr3cong_tables():
    print('shr3cong long runs: seed, uniform #99999 bits, FNV-1a of 100000 uniforms, '
          'normal #99999 bits, FNV-1a of 100000 normals')
    for seed in (0, 1, 2026, 0xFFFFFFFF):
        g = seeded(seed)
        u = [g.uniform() for _ in range(100000)]
        g = seeded(seed)
        z = [g.normal()[0] for _ in range(100000)]
        print('  {%u, 0x%016X, 0x%016X, 0x%016X, 0x%016X},' %
              (seed, bits(u[-1]), fnv1a(u), bits(z[-1]), fnv1a(z)))

    inv = pow(69069, -1, 1 << 32)
    print('shr3cong States whose next r is given (uniform deviate bits):')
    for target in (0, M32):
        shr3 = 1
        cong = ((target - xorshift(shr3) - 1234567) * inv) & M32
        g = Shr3Cong(cong, shr3)
        u = g.uniform()
        print('  r=0x%08X: {%u, %u} -> 0x%016X (%r)' % (target, cong, shr3, bits(u), u))

    print('shr3cong States whose next r is given (normal deviate bits, steps):')
    for target in (0x8000003F, 0x7FFFFFFF, 0x0000003D, 0xFFFFFFFE):
        shr3 = 1
        cong = ((target - xorshift(shr3) - 1234567) * inv) & M32
        g = Shr3Cong(cong, shr3)
        z, path = g.normal()
        print('  r=0x%08X: {%u, %u} -> 0x%016X (%r) %s, after {%u, %u}' %
              (target, cong, shr3, bits(z), z, path, g.cong, g.shr3))

    # Rare paths of the sampler: the first xorshift words, with the
    # congruential word at its seeded value, whose first deviate takes each
    # path. The State after the deviate tells how many steps it consumed.
    wanted = ['reflected+', 'reflected-', 'wedge-inner', 'wedge-q+', 'wedge-q-',
              'wedge-density', 'tail+ x1', 'tail- x1', 'tail+ x2', 'tail- x2']
    found = {}
    shr3 = 0
    while len(found) < len(wanted):
        shr3 += 1
        g = Shr3Cong(362436069, shr3)
        z, path = g.normal()
        if path in wanted and path not in found:
            found[path] = (shr3, z, g.cong, g.shr3)
    print('shr3cong rare paths (path, shr3State, deviate bits, State after):')
    for path in wanted:
        shr3, z, cong_after, shr3_after = found[path]
        print('  {"%s", %u, 0x%016X /* %r */, %u, %u},' %
              (path, shr3, bits(z), z, cong_after, shr3_after))


# ------------------------------------------------------------------ swb2712
ULP = dbl(0x3CA000000000000E)


class Swb2712:
    def __init__(self, seed):
        start = seed if seed else 0x80000000
        w = start
        self.buffer = []
        for _ in range(32):
            m = 0
            for _ in range(53):
                w = xorshift(w)
                m = 2 * m + ((w >> 19) & 1)
            self.buffer.append(math.ldexp(float(m), -53))
        self.borrow = 0.0
        self.next_index = 0
        self.mix = start

    def deviate(self):
        p = self.next_index
        d = (self.buffer[(p - 12) % 32] - self.buffer[(p - 27) % 32]) - self.borrow
        if d < 0:
            d = d + 1.0
            self.borrow = ULP
            if d == 1.0:
                d = dbl(0x3FEFFFFFFFFFFFFF)
        else:
            self.borrow = 0.0
        self.buffer[p] = d
        self.next_index = (p + 1) % 32
        u = bits(d) ^ self.mix
        self.mix = xorshift(self.mix)
        u ^= (self.mix & 0xFFFFF) << 32
        return dbl(u)


def swb2712_tables():
    print('swb2712 long runs: seed, deviate #99999 bits, FNV-1a of 100000 deviates, '
          'mixWord after')
    for seed in (0, 1, 2026, 0xFFFFFFFF):
        g = Swb2712(seed)
        u = [g.deviate() for _ in range(100000)]
        print('  {%u, 0x%016X, 0x%016X, %u},' % (seed, bits(u[-1]), fnv1a(u), g.mix))
    g = Swb2712(0)
    print('swb2712() seeded buffer[0] m =', int(g.buffer[0] * 2 ** 53))
    # Seeds whose seeding writes 0.0 or 2^-53 into the ring would need a
    # 2^32 search; the tests craft such records by hand instead.


if __name__ == '__main__':
    shr3cong_tables()
    swb2712_tables()

"""The three hosts (the C interface, this module, the command line) give the
same answer to every stream and substream request of one table: the rule of
docs/guide.md, applied once in the library's registry. A refusal is
TARN_RNG_BAD_ARGUMENT in C (TARN_RNG_INVALID_SUBSTREAM for a jump), a
ValueError naming the argument in Python and exit status 2 with one line on
the command line, and it changes nothing."""
import os
import subprocess

import pytest

import tarn_rng

C_HOST = os.environ.get("TARN_RNG_C_HOST")
CLI = os.environ.get("TARN_RNG_CLI")

ACCEPTED, REFUSED, UNSUPPORTED = "accepted", "refused", "unsupported"

# (generator, request, value, answer). Requests: "create" on a stream, the
# "stream_index" and "substream_index" setters on a generator made on stream
# 0, and a "jump" to a substream.
CASES = [
    ("mt19937ar", "create", 0, ACCEPTED),              # stream 0 everywhere, also given
    ("mt19937ar", "create", 1, REFUSED),               # a single-stream generator
    ("swb2712", "create", 2**64 - 1, REFUSED),
    ("philox4x32", "create", 2**64 - 3, ACCEPTED),     # the last of 2^64 - 2 streams
    ("philox4x32", "create", 2**64 - 2, REFUSED),
    ("philox4x32", "create", 2**64 - 1, REFUSED),
    ("threefry4x64", "create", 2**64 - 2, REFUSED),
    ("mrg32k3a", "create", 2**63 - 1, ACCEPTED),
    ("mrg32k3a", "create", 2**63, REFUSED),
    ("mlfg6331_64", "create", 2**61 - 1, ACCEPTED),
    ("mlfg6331_64", "create", 2**61, REFUSED),
    ("mrg32k3a", "stream_index", 2**63 - 1, ACCEPTED),
    ("mrg32k3a", "stream_index", 2**63, REFUSED),
    ("philox4x32", "stream_index", 2**64 - 1, REFUSED),
    ("mlfg6331_64", "stream_index", 2**61, REFUSED),
    ("mt19937ar", "stream_index", 0, UNSUPPORTED),
    ("mrg32k3a", "substream_index", 2**51 - 1, ACCEPTED),
    ("mrg32k3a", "substream_index", 2**51, REFUSED),
    ("mlfg6331_64", "substream_index", 2**51, REFUSED),
    ("philox4x32", "substream_index", 2**63 - 1, ACCEPTED),
    ("philox4x32", "substream_index", 2**63, REFUSED),
    ("threefry4x64", "substream_index", 2**64 - 1, REFUSED),
    ("mt19937ar", "substream_index", 0, UNSUPPORTED),
    ("mrg32k3a", "jump", 2**51 - 1, ACCEPTED),
    ("mrg32k3a", "jump", 2**51, REFUSED),
    ("threefry4x64", "jump", 2**63, REFUSED),
    ("mlfg6331_64", "jump", 2**64 - 1, REFUSED),
    ("shr3cong", "jump", 0, UNSUPPORTED),
]

IDS = [f"{g}-{r}-{v}" for g, r, v, _ in CASES]

# What a refusal is called in C, by request.
C_REFUSAL = {"create": "bad_argument", "stream_index": "bad_argument",
             "substream_index": "bad_argument", "jump": "invalid_substream"}
# The argument a Python refusal names, by request.
PY_ARGUMENT = {"create": "stream", "stream_index": "stream_index",
               "substream_index": "substream_index", "jump": "k"}


@pytest.mark.parametrize("gen, request_, value, answer", CASES, ids=IDS)
def test_c_interface(gen, request_, value, answer):
    if not C_HOST:
        pytest.skip("TARN_RNG_C_HOST is not set (ctest sets it)")
    r = subprocess.run([C_HOST, gen, request_, str(value)], capture_output=True, text=True)
    assert r.returncode == 0, f"status {r.returncode}: a refusal changed the generator?"
    expected = {ACCEPTED: "ok", REFUSED: C_REFUSAL[request_], UNSUPPORTED: "unsupported"}[answer]
    assert r.stdout.strip() == expected


@pytest.mark.parametrize("gen, request_, value, answer", CASES, ids=IDS)
def test_python_module(gen, request_, value, answer):
    cls = getattr(tarn_rng, gen)
    if request_ == "create":
        makers = [lambda: tarn_rng.create(gen, 1, value)]
        if issubclass(cls, tarn_rng.CoreStreamRNG):
            makers.append(lambda: cls(1, value))
        for make in makers:
            if answer == ACCEPTED:
                make()
            else:
                with pytest.raises(ValueError, match="stream"):
                    make()
        return
    g = cls(1)
    before = g.save_checkpoint()

    def act():
        if request_ == "jump":
            g.jump_to_substream(value)
        else:
            setattr(g, request_, value)

    if answer == ACCEPTED:
        act()
        if request_ != "jump":
            assert getattr(g, request_) == value
        return
    if answer == UNSUPPORTED:
        with pytest.raises(AttributeError):
            act()
    else:
        with pytest.raises(ValueError, match=PY_ARGUMENT[request_]):
            act()
    assert g.save_checkpoint() == before


# The command line has no setters: its --stream creates, its --substream
# jumps from the seeded substream 0.
CLI_CASES = [c for c in CASES if c[1] in ("create", "jump")]


@pytest.mark.parametrize("gen, request_, value, answer", CLI_CASES,
                         ids=[f"{g}-{r}-{v}" for g, r, v, _ in CLI_CASES])
def test_command_line(gen, request_, value, answer):
    if not CLI:
        pytest.skip("TARN_RNG_CLI is not set (ctest sets it)")
    flag = "--stream" if request_ == "create" else "--substream"
    r = subprocess.run([CLI, "--gen", gen, flag, str(value), "--count", "1"],
                       capture_output=True, text=True)
    if answer == ACCEPTED:
        assert r.returncode == 0, r.stderr
        assert len(r.stdout.splitlines()) == 1
    else:
        assert r.returncode == 2
        assert r.stdout == ""
        assert len(r.stderr.splitlines()) == 1 and flag in r.stderr

#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus in the fuzzer's byte encoding (key_script_decoder.cpp).

Each seed is a readable key script turned into bytes: an option byte, then (delay, key) pairs.
Run from anywhere: python3 fuzz/make_corpus.py
"""
import os
import random

PLAY = ["Enter", "Up", "Down", "Left", "Right", "Tab", "s", "x", "y", "c"]
NAMED = ["Esc", "Enter", "Tab", "Backspace", "Space", "Up", "Down", "Left", "Right", "Home", "End",
         "PgUp", "PgDn", "Ins", "Del", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
         "Break"]


def key_byte(name):
    if name in PLAY:
        return PLAY.index(name)
    if name in NAMED:
        return 130 + NAMED.index(name)
    return 130 + len(NAMED) + ord(name) - ord("!")


def delay_bytes(ms):
    """Delay bytes adding up to ms (whole seconds up to 8, 25 ms steps, then single ms); each
    byte stands for one key, so longer waits are split over keys that do nothing (F9)."""
    out = []
    while ms >= 1000:
        step = min(ms // 1000, 8)
        out.append(247 + step)
        ms -= step * 1000
    if ms >= 192:
        step = min(ms // 25, 55)
        out.append(192 + step)
        ms -= step * 25
    out.append(ms)
    return out


def encode(keys, option=0):
    """keys: (delay_ms, name) pairs."""
    data = [option]
    for delay_ms, name in keys:
        parts = delay_bytes(delay_ms)
        for part in parts[:-1]:
            data += [part, key_byte("F9")]
        data += [parts[-1], key_byte(name)]
    return bytes(data)


def steering(rng, count, gap_ms):
    return [(gap_ms, rng.choice(["s", "x", "y", "c", "Up", "Down", "Left", "Right"])) for _ in range(count)]


def whole_match_to_99():
    """Player 1 warps at its second move in every round and lands on player 2's first ball, so
    player 2 scores every round; after 99 rounds a key leaves the thank-you screen. Times follow
    the match's clock: ticks every 54925 us from Enter's reading at 1480 ms, two ticks a pass."""
    tick_us, tick0_us, countdown_us = 54925, 1480000, 4 * 401000

    def pass_starts(round_us, count):
        starts, start = [], round_us + countdown_us
        for _ in range(count):
            starts.append(start)
            start = tick0_us + ((start - tick0_us) // tick_us + 2) * tick_us
        return starts

    times = [(100000, "Enter")]
    round_us = tick0_us
    for round_number in range(1, 100):
        passes = pass_starts(round_us, 5)
        if round_number == 1:
            times.append((round_us + 500000, "Tab"))
            crash_us = passes[3]
        else:
            times.append((passes[1] + 30000, "Tab"))
            crash_us = passes[4]
        round_us = crash_us + 40000
    times.append((round_us + 3000000, "q"))
    keys, last_us = [], 0
    for time_us, name in times:
        keys.append(((time_us - last_us) // 1000, name))
        last_us = time_us - (time_us - last_us) % 1000
    return keys


def from_script(path):
    """(delay_ms, name) pairs of a key script, its times rounded to whole milliseconds."""
    keys, last_ms = [], 0
    with open(path) as f:
        for line in f:
            words = line.split("#")[0].split()
            if not words:
                continue
            time_ms = round(float(words[0]))
            keys.append((time_ms - last_ms, words[1]))
            last_ms = time_ms
    return keys


def main():
    rng = random.Random(2)
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(here, exist_ok=True)
    seeds = {
        "escape_on_setup": encode([(1600, "Esc")]),
        "sizes_then_escape": encode([(100, "Up"), (50, "Down"), (50, "Down"), (50, "Left"), (50, "Left"),
                                     (50, "Right"), (400, "Esc")]),
        "smallest_sizes_then_play": encode([(100, "Down")] * 13 + [(10, "Left")] * 6 + [(100, "Enter")]
                                           + steering(rng, 60, 120) + [(500, "Esc"), (100, "q")]),
        "largest_balls_then_play": encode([(100, "Right")] * 5 + [(100, "Enter")] + steering(rng, 60, 150)
                                          + [(200, "Esc"), (100, "q")]),
        "warps_and_steering": encode([(1500, "Enter")] + [(90, rng.choice(["Tab", "Enter", "s", "Up"]))
                                                          for _ in range(80)] + [(100, "Esc"), (100, "q")]),
        "break_in_match": encode([(1500, "Enter"), (2500, "s"), (300, "Break")]),
        "break_on_setup": encode([(300, "Break")]),
        "keys_run_out_in_match": encode([(1500, "Enter")] + steering(rng, 20, 200)),
        "straight_until_the_end": encode([(1500, "Enter"), (30000, "F9"), (30000, "F9")]),
        "other_keys": encode([(100, k) for k in ["Home", "End", "PgUp", "PgDn", "Ins", "Del", "F1", "F10",
                                                 "Backspace", "Space", "a", "~", "!"]]
                             + [(100, "Enter")] + [(60, k) for k in ["Home", "q", "Space", "F5", "Up"]]
                             + [(100, "Esc"), (100, "q")]),
        "no_surface": encode([(100, "Enter")], option=255),
        "refused_heap_request": encode([(100, "Enter")], option=250),
    }
    seeds["whole_match_to_99"] = encode(whole_match_to_99())
    # Both players spiral out for 1000 moves each; the 2001st move finds the ball list full.
    script = os.path.join(os.path.dirname(here), "..", "tests", "match", "scripts", "full_ball_list.txt")
    seeds["full_ball_list"] = encode(from_script(script))
    for name, data in seeds.items():
        with open(os.path.join(here, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

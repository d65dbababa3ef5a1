"""Reads the self-play training records `velkor datagen` writes into the
network's inputs and targets, with numpy, a quarter of a million records at a time.

A record is 32 bytes, little-endian:
    0-7    occupancy, bit i for square i (a1 = 0, b1 = 1, ..., h8 = 63)
    8-23   a nibble per occupied square in increasing square order, low nibble
           first: piece type (0 pawn .. 5 king), plus 8 for a black piece
    24-25  int16 search score in centipawns, White's view
    26     result: 0 Black won, 1 draw, 2 White won
    27     side to move: 0 White, 1 Black
    28     halfmove clock; 29 unused; 30-31 uint16 game ply
"""
import os

import numpy as np

from network_file import INPUTS

RECORD_BYTES = 32
MAX_PIECES = 32
PAD = INPUTS          # the feature slot of an empty place in a padded row
CHUNK = 1 << 18


def black_perspective_table():
    """White's feature index to Black's for the same piece: colours swap and
    the board flips; the pad stays the pad."""
    table = np.empty(INPUTS + 1, dtype=np.int64)
    for index in range(INPUTS):
        own, rest = divmod(index, 384)
        piece_type, square = divmod(rest, 64)
        table[index] = (1 - own) * 384 + piece_type * 64 + (square ^ 56)
    table[PAD] = PAD
    return table


def record_counts(paths, max_positions=None):
    """The whole records at the start of each file, within max_positions in all.
    A file still being written may end in part of a record; that part is left."""
    counts = []
    left = max_positions
    for path in paths:
        count = os.path.getsize(path) // RECORD_BYTES
        if left is not None:
            count = min(count, left)
            left -= count
        counts.append(count)
    return counts


def read_chunks(paths, max_positions=None):
    """The records as (n, 32) uint8 arrays of at most CHUNK records each."""
    for path, count in zip(paths, record_counts(paths, max_positions)):
        with open(path, "rb") as f:
            for start in range(0, count, CHUNK):
                n = min(CHUNK, count - start)
                yield np.frombuffer(f.read(n * RECORD_BYTES), dtype=np.uint8).reshape(n, RECORD_BYTES)


def decode_chunk(raw):
    """White-perspective features (N, 32) int16 padded with PAD, the score from
    the side to move's view, the result from the side to move's view (1, 0.5, 0),
    the side to move, and a mask of records that make sense."""
    n = len(raw)
    occupied = np.unpackbits(raw[:, 0:8], axis=1, bitorder="little").astype(bool)
    nibble_bytes = raw[:, 8:24]
    nibbles = np.empty((n, 32), dtype=np.uint8)
    nibbles[:, 0::2] = nibble_bytes & 15
    nibbles[:, 1::2] = nibble_bytes >> 4
    counts = occupied.sum(axis=1)

    rows, squares = np.nonzero(occupied)          # row-major: squares rise within a row
    rows_start = np.concatenate(([0], np.cumsum(counts)[:-1]))
    slot = np.arange(len(rows)) - rows_start[rows]
    keep = slot < MAX_PIECES
    rows, squares, slot = rows[keep], squares[keep], slot[keep]
    code = nibbles[rows, slot]
    colour = code >> 3
    piece_type = (code & 7).astype(np.int64)
    features = np.full((n, MAX_PIECES), PAD, dtype=np.int16)
    features[rows, slot] = colour * 384 + piece_type * 64 + squares

    bad_piece = np.zeros(n, dtype=bool)
    bad_piece[rows[piece_type > 5]] = True
    score = raw[:, 24:26].copy().view("<i2")[:, 0].astype(np.float32)
    result = raw[:, 26]
    stm = raw[:, 27]
    valid = (counts <= MAX_PIECES) & ~bad_piece & (result <= 2) & (stm <= 1)

    white_result = result.astype(np.float32) / 2
    black_to_move = stm == 1
    score_stm = np.where(black_to_move, -score, score)
    result_stm = np.where(black_to_move, 1 - white_result, white_result)
    return features, score_stm, result_stm.astype(np.float32), stm.astype(np.uint8), valid


def load_positions(paths, max_positions=None):
    """All records of the files, decoded, the senseless ones dropped.
    Returns (features, score_stm, result_stm, stm, dropped). The records are
    read a chunk at a time into arrays sized for them all, so the peak memory
    is little more than the 73 bytes a position the results take."""
    total = sum(record_counts(paths, max_positions))
    features = np.empty((total, MAX_PIECES), dtype=np.int16)
    score_stm = np.empty(total, dtype=np.float32)
    result_stm = np.empty(total, dtype=np.float32)
    stm = np.empty(total, dtype=np.uint8)
    kept = dropped = 0
    for raw in read_chunks(paths, max_positions):
        *decoded, valid = decode_chunk(raw)
        n = int(valid.sum())
        dropped += len(raw) - n
        for store, values in zip((features, score_stm, result_stm, stm), decoded):
            store[kept:kept + n] = values[valid]
        kept += n
    return features[:kept], score_stm[:kept], result_stm[:kept], stm[:kept], dropped

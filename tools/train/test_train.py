"""Tests of the network trainer's data reading, network file and reference
evaluation:  /usr/bin/python3 -m unittest discover -s tools/train"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_file as nf  # noqa: E402
import training_data as td  # noqa: E402

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1"


def pack(fen, white_score=0, result=1, piece_codes=None):
    """A record as the engine packs it, from a FEN."""
    pieces, stm = nf.fen_pieces(fen)
    pieces.sort(key=lambda p: p[2])
    occupancy = sum(1 << square for _, _, square in pieces)
    codes = piece_codes or [colour * 8 + piece_type for colour, piece_type, _ in pieces]
    nibbles = bytearray(16)
    for slot, code in enumerate(codes):
        nibbles[slot // 2] |= code << (slot % 2 * 4)
    return struct.pack("<Q16shBBBBH", occupancy, bytes(nibbles), white_score, result, stm, 0, 0, 40)


def write_file(records, directory, name="data.bin"):
    path = os.path.join(directory, name)
    with open(path, "wb") as f:
        f.write(b"".join(records))
    return path


class TrainingDataTest(unittest.TestCase):
    def test_records_decode_to_the_fens_features_for_both_sides(self):
        fens = (nf.START_FEN, KIWIPETE, "8/8/8/4k3/8/8/8/K7 w - - 0 1", "7k/8/8/8/8/8/8/Q6K b - - 3 60")
        with tempfile.TemporaryDirectory() as tmp:
            features, _, _, stm, dropped = td.load_positions([write_file([pack(f) for f in fens], tmp)])
        self.assertEqual(dropped, 0)
        to_black = td.black_perspective_table()
        for row, fen, side in zip(features, fens, stm):
            white_view = [int(i) for i in row if i != td.PAD]
            black_view = [int(to_black[i]) for i in white_view]
            stm_features, other_features = nf.fen_features(fen)
            by_side = (stm_features, other_features) if side == 0 else (other_features, stm_features)
            self.assertEqual(sorted(white_view), sorted(by_side[0]), fen)
            self.assertEqual(sorted(black_view), sorted(by_side[1]), fen)

    def test_feature_numbering(self):
        # The white king on e1 and a black pawn on d7, as each side sees them.
        cases = ((nf.WHITE, nf.WHITE, 5, 4, 5 * 64 + 4), (nf.BLACK, nf.WHITE, 5, 4, 384 + 5 * 64 + 60),
                 (nf.WHITE, nf.BLACK, 0, 51, 384 + 51), (nf.BLACK, nf.BLACK, 0, 51, 11))
        for perspective, colour, piece_type, square, expected in cases:
            self.assertEqual(nf.feature_index(perspective, colour, piece_type, square), expected)

    def test_score_and_result_turn_to_the_side_to_move(self):
        records = [pack("4k3/8/8/8/8/8/8/4K3 w - - 0 1", 150, 2), pack("4k3/8/8/8/8/8/8/4K3 b - - 0 1", 150, 2),
                   pack("4k3/8/8/8/8/8/8/4K3 b - - 0 1", -32000, 0)]
        with tempfile.TemporaryDirectory() as tmp:
            _, score, result, stm, _ = td.load_positions([write_file(records, tmp)])
        self.assertEqual(score.tolist(), [150, -150, 32000])
        self.assertEqual(result.tolist(), [1.0, 0.0, 1.0])
        self.assertEqual(stm.tolist(), [0, 1, 1])

    def test_senseless_records_are_dropped_and_a_cut_off_one_left(self):
        good = pack(nf.START_FEN)
        bad_result = pack(nf.START_FEN, result=3)
        bad_piece = pack("4k3/8/8/8/8/8/8/4K3 w - - 0 1", piece_codes=[6, 13])
        with tempfile.TemporaryDirectory() as tmp:
            path = write_file([good, bad_result, bad_piece, good, good[:20]], tmp)
            features, _, _, _, dropped = td.load_positions([path])
            self.assertEqual((len(features), dropped), (2, 2))
            self.assertEqual(len(td.load_positions([path, path], max_positions=5)[0]), 3)


def tiny_network():
    """Two neurons; only a white queen (feature 4*64+sq for White, 384+4*64+sq^56
    for Black) moves them, so the score can be worked out by hand."""
    hidden = 2
    ft = [0] * (nf.INPUTS * hidden)
    for square in range(64):
        ft[(4 * 64 + square) * hidden + 0] = 300       # own queen: past the clamp at 255
        ft[(384 + 4 * 64 + square) * hidden + 1] = 100  # the opponent's queen
    return nf.Network(hidden, nf.array("h", ft), nf.array("h", [10, -5]), nf.array("h", [64, -32, 0, -48]), -1000)


class NetworkFileTest(unittest.TestCase):
    def test_integer_evaluation(self):
        net = tiny_network()
        # White to move with its queen: stm acc (255 clamped from 310, 0 from -5), other (10, 95).
        # (255*64 - 0*32 + 10*0 - 95*48 - 1000) * 400 / 65280 = 65.9 -> 65
        self.assertEqual(nf.evaluate_fen(net, "4k3/8/8/8/8/8/8/3QK3 w - - 0 1"), 65)
        # Black to move: stm (10, 95), other (255, 0): (640 - 3040 + 0 - 1000) * 400 / 65280 = -20.8 -> -20
        self.assertEqual(nf.evaluate_fen(net, "4k3/8/8/8/8/8/8/3QK3 b - - 0 1"), -20)
        # No queen: stm (10, 0), other (10, 0): (640 - 1000) * 400 / 65280 = -2.2, truncated to -2
        self.assertEqual(nf.evaluate_fen(net, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"), -2)

    def test_write_read_round_trip_and_size(self):
        net = tiny_network()
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "net.nnue")
            nf.write_network(path, net)
            self.assertEqual(os.path.getsize(path), nf.file_bytes(2))
            with open(path, "rb") as f:
                self.assertEqual(f.read(24), b"VELKORNN" + struct.pack("<IIII", 2, 768, 2, 0))
            back = nf.read_network(path)
        self.assertEqual((back.hidden, back.out_bias), (2, -1000))
        self.assertEqual(back.ft_weights, net.ft_weights)
        self.assertEqual(list(back.ft_bias) + list(back.out_weights), [10, -5, 64, -32, 0, -48])

    def test_quantize_scales(self):
        hidden = 1
        net = nf.quantize([0.5] + [0.0] * 767, [-1.0], [1.5, -0.25], 0.1)
        self.assertEqual((net.ft_weights[0], net.ft_bias[0]), (128, -255))
        self.assertEqual(list(net.out_weights), [384, -64])
        self.assertEqual(net.out_bias, 6528)
        self.assertEqual(nf.file_bytes(hidden), 24 + 2 * (768 + 1 + 2) + 4)


HERE = os.path.dirname(os.path.abspath(__file__))
QUEEN_UP = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR %s KQkq - 0 1"
TINY_RUN = ["--epochs", "3", "--batch-size", "256", "--lr", "0.01", "--hidden", "16", "--threads", "2",
            "--holdout", "0.05"]


class TrainerTest(unittest.TestCase):
    """Both trainers on a queen-up position and the start position, long
    enough to learn the queen's worth."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        records = [pack(nf.START_FEN, 10, 1), pack(QUEEN_UP % "w", 900, 2), pack(QUEEN_UP % "b", 900, 2)]
        self.data = write_file(records * 2000, self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def train(self, command, name):
        out = os.path.join(self.tmp.name, name)
        run = subprocess.run(command + ["--out", out] + TINY_RUN + [self.data],
                             capture_output=True, text=True, check=True)
        self.assertEqual(os.path.getsize(out), nf.file_bytes(16))
        with open(out, "rb") as f:
            return run.stdout, nf.read_network(out), f.read()

    def check_learnt(self, stdout, net):
        held_out = [float(line.split()[-1]) for line in stdout.splitlines() if "held-out loss" in line]
        self.assertEqual(len(held_out), 4)
        self.assertLess(held_out[-1], held_out[0] / 2)
        self.assertLess(abs(nf.evaluate_fen(net, nf.START_FEN)), 60)
        self.assertGreater(nf.evaluate_fen(net, QUEEN_UP % "w"), 200)
        self.assertLess(nf.evaluate_fen(net, QUEEN_UP % "b"), -200)
        # The trainer's own integer column is the module's evaluation.
        printed = [line.split() for line in stdout.splitlines() if line.endswith(" 0 1")]
        self.assertEqual(len(printed), len(nf.REFERENCE_FENS))
        for words in printed:
            self.assertEqual(int(words[1]), nf.evaluate_fen(net, " ".join(words[2:])))

    def test_torch_trainer_learns_and_repeats_itself(self):
        command = [sys.executable, os.path.join(HERE, "train_network.py")]
        stdout, net, first = self.train(command, "a.nnue")
        self.check_learnt(stdout, net)
        self.assertEqual(self.train(command, "b.nnue")[2], first)

    @unittest.skipUnless(shutil.which("g++"), "no g++")
    def test_fast_trainer_learns_and_repeats_itself(self):
        binary = os.path.join(self.tmp.name, "fast_trainer")
        subprocess.run(["g++", "-O2", "-fopenmp", "-o", binary, os.path.join(HERE, "fast_trainer.cpp")], check=True)
        stdout, net, first = self.train([binary], "a.nnue")
        self.check_learnt(stdout, net)
        self.assertEqual(self.train([binary], "b.nnue")[2], first)
        # Mirrored halves: the same positions seen with files a and h swapped
        # teach the same worth, and the run still repeats itself.
        stdout, net, mirrored = self.train([binary, "--mirror"], "c.nnue")
        self.check_learnt(stdout, net)
        self.assertNotEqual(mirrored, first)
        self.assertEqual(self.train([binary, "--mirror"], "d.nnue")[2], mirrored)


if __name__ == "__main__":
    unittest.main()

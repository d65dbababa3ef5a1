#!/usr/bin/env python3
"""Trains Velkor's evaluation network on its self-play records and writes the
quantized network file the engine loads.

   /usr/bin/python3 tools/train/train_network.py --out net.nnue [options] DATA.bin...

The network: 768 piece-square inputs -> H clipped-ReLU neurons (one feature
transformer for both sides' perspectives) -> 1 output, which sees the side to
move's accumulator first. Each position's target blends the game's result and
the search's score, both from the side to move's view:
    wdl * result + (1 - wdl) * sigmoid(score / 400)
and the loss is the mean squared error of sigmoid(output) against it.

After every epoch (or superbatch) the held-out loss is printed and the network
written to --out, so a run cut short still leaves the last stage's network.
The reference positions' float and integer scores are printed at the end: the
integer ones are what the engine must give with the same file.

fast_trainer.cpp trains the same network with the same options about nine
times faster; this one is the reference, and the easier to change.
"""
import argparse
import math
import os
import sys
import time

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_file  # noqa: E402
import training_data  # noqa: E402
from network_file import EVAL_SCALE, FT_CLIP, INPUTS, OUT_CLIP  # noqa: E402


class EvalNetwork(torch.nn.Module):
    def __init__(self, hidden):
        super().__init__()
        self.hidden = hidden
        # One more row than inputs: the pad of a position with fewer than 32
        # pieces, held at zero and never learnt.
        self.ft = torch.nn.EmbeddingBag(INPUTS + 1, hidden, mode="sum", padding_idx=training_data.PAD)
        self.ft_bias = torch.nn.Parameter(torch.zeros(hidden))
        self.out = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            # About 25 pieces a position: rows of this spread put the starting
            # accumulators across the clipped ReLU's live range.
            self.ft.weight.normal_(0.0, 0.1)
            self.ft.weight[training_data.PAD].zero_()
            self.ft_bias.fill_(0.25)
            bound = 1 / math.sqrt(2 * hidden)
            self.out.weight.uniform_(-bound, bound)
            self.out.bias.zero_()

    def forward(self, stm_features, other_features):
        stm = torch.clamp(self.ft(stm_features) + self.ft_bias, 0.0, 1.0)
        other = torch.clamp(self.ft(other_features) + self.ft_bias, 0.0, 1.0)
        return self.out(torch.cat((stm, other), dim=1)).squeeze(1)

    def clip(self):
        # The engine's integer sums are safe only within these bounds.
        with torch.no_grad():
            self.ft.weight.clamp_(-FT_CLIP, FT_CLIP)
            self.ft_bias.clamp_(-FT_CLIP, FT_CLIP)
            self.out.weight.clamp_(-OUT_CLIP, OUT_CLIP)

    def quantized(self):
        with torch.no_grad():
            return network_file.quantize(
                self.ft.weight[:INPUTS].reshape(-1).tolist(),
                self.ft_bias.tolist(),
                self.out.weight.reshape(-1).tolist(),
                float(self.out.bias),
            )


class Positions:
    """The decoded positions as tensors, and each one's target."""

    def __init__(self, features, score_stm, result_stm, stm, wdl):
        # Only White's features are kept, as int16 (64 bytes a position, where
        # both perspectives' int64 indices would take 512): Black's are a fixed
        # renumbering of them, made batch by batch.
        self.white = torch.from_numpy(features)
        self.to_black = torch.from_numpy(training_data.black_perspective_table())
        self.black_to_move = torch.from_numpy(stm.astype(bool))
        score_target = torch.sigmoid(torch.from_numpy(score_stm) / EVAL_SCALE)
        self.target = wdl * torch.from_numpy(result_stm) + (1 - wdl) * score_target

    def __len__(self):
        return len(self.target)

    def batch(self, indices):
        white = self.white[indices].long()
        black = self.to_black[white]
        flip = self.black_to_move[indices].unsqueeze(1)
        stm = torch.where(flip, black, white)
        other = torch.where(flip, white, black)
        return stm, other, self.target[indices]


def loss_of(model, stm, other, target):
    return torch.mean((torch.sigmoid(model(stm, other)) - target) ** 2)


def held_out_loss(model, positions, indices, batch_size=65536):
    total = 0.0
    with torch.no_grad():
        for start in range(0, len(indices), batch_size):
            part = indices[start:start + batch_size]
            total += float(loss_of(model, *positions.batch(part))) * len(part)
    return total / len(indices)


def batches_forever(train_indices, batch_size, generator):
    """Batches of a fresh shuffle of the training positions, pass after pass."""
    per_pass = len(train_indices) // batch_size
    while True:
        order = train_indices[torch.randperm(len(train_indices), generator=generator)]
        for b in range(per_pass):
            yield order[b * batch_size:(b + 1) * batch_size]


def print_reference(model, net):
    print("reference positions, centipawns from the side to move's view: float, engine integer")
    for fen in network_file.REFERENCE_FENS:
        stm, other = (torch.tensor([f]) for f in network_file.fen_features(fen))
        with torch.no_grad():
            float_cp = float(model(stm, other)) * EVAL_SCALE
        print("  %8.1f %6d  %s" % (float_cp, network_file.evaluate_fen(net, fen), fen))


def parse_arguments():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("data", nargs="+", help="files of 32-byte training records")
    p.add_argument("--out", required=True, help="the network file to write")
    p.add_argument("--hidden", type=int, default=256, help="neurons of the feature transformer (256)")
    p.add_argument("--wdl", type=float, default=0.3, help="weight of the game's result in the target (0.3)")
    p.add_argument("--epochs", type=int, default=10, help="passes over the training positions (10)")
    p.add_argument("--superbatches", type=int, default=0,
                   help="train for this many superbatches instead of epochs")
    p.add_argument("--superbatch-batches", type=int, default=1024,
                   help="batches in a superbatch (1024)")
    p.add_argument("--batch-size", type=int, default=16384, help="positions a batch (16384)")
    p.add_argument("--lr", type=float, default=0.001, help="Adam's starting learning rate (0.001)")
    p.add_argument("--final-lr-factor", type=float, default=0.01,
                   help="the learning rate falls on a cosine to lr times this by the end (0.01)")
    p.add_argument("--holdout", type=float, default=0.01, help="fraction of positions held out (0.01)")
    p.add_argument("--max-positions", type=int, default=None, help="read at most this many records")
    p.add_argument("--seed", type=int, default=1, help="seed of the split, shuffles and initial weights (1)")
    p.add_argument("--threads", type=int, default=8, help="torch threads (8)")
    p.add_argument("--report-every", type=int, default=50, help="batches between progress lines (50)")
    p.add_argument("--keep-checkpoints", action="store_true",
                   help="also keep each stage's network as OUT.N")
    return p.parse_args()


def main():
    args = parse_arguments()
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    generator = torch.Generator().manual_seed(args.seed)

    started = time.time()
    features, score_stm, result_stm, stm, dropped = training_data.load_positions(args.data, args.max_positions)
    positions = Positions(features, score_stm, result_stm, stm, args.wdl)
    del features
    print("loaded %d positions (%d senseless records dropped) in %.1f s"
          % (len(positions), dropped, time.time() - started), flush=True)

    order = torch.randperm(len(positions), generator=generator)
    held = int(round(len(positions) * args.holdout))
    held_indices, train_indices = order[:held], order[held:]
    if len(train_indices) < args.batch_size:
        sys.exit("fewer training positions (%d) than a batch (%d)" % (len(train_indices), args.batch_size))

    if args.superbatches > 0:
        stages, stage_batches, stage_name = args.superbatches, args.superbatch_batches, "superbatch"
    else:
        stages, stage_batches, stage_name = args.epochs, len(train_indices) // args.batch_size, "epoch"
    total_batches = stages * stage_batches
    print("%d training, %d held out; %d x %s of %d batches of %d; hidden %d, wdl %.2f, %d threads"
          % (len(train_indices), held, stages, stage_name, stage_batches, args.batch_size,
             args.hidden, args.wdl, args.threads), flush=True)

    model = EvalNetwork(args.hidden)
    optimiser = torch.optim.Adam(model.parameters(), lr=args.lr)
    final_lr = args.lr * args.final_lr_factor

    def lr_at(step):
        return final_lr + (args.lr - final_lr) * 0.5 * (1 + math.cos(math.pi * step / total_batches))

    batches = batches_forever(train_indices, args.batch_size, generator)
    step = 0
    def report_held_out(when):
        if held:
            print("%s held-out loss %.6f" % (when, held_out_loss(model, positions, held_indices)), flush=True)

    report_held_out("before training")
    for stage in range(1, stages + 1):
        since, since_loss, since_batches = time.time(), 0.0, 0
        for b in range(1, stage_batches + 1):
            for group in optimiser.param_groups:
                group["lr"] = lr_at(step)
            loss = loss_of(model, *positions.batch(next(batches)))
            optimiser.zero_grad(set_to_none=True)
            loss.backward()
            optimiser.step()
            model.clip()
            step += 1
            since_loss += float(loss)
            since_batches += 1
            if b % args.report_every == 0 or b == stage_batches:
                elapsed = time.time() - since
                print("%s %d batch %d/%d loss %.6f lr %.2e %.0f positions/s"
                      % (stage_name, stage, b, stage_batches, since_loss / since_batches, lr_at(step),
                         since_batches * args.batch_size / elapsed), flush=True)
                since, since_loss, since_batches = time.time(), 0.0, 0
        net = model.quantized()
        network_file.write_network(args.out, net)
        if args.keep_checkpoints:
            network_file.write_network("%s.%d" % (args.out, stage), net)
        print("%s %d: network written to %s" % (stage_name, stage, args.out), flush=True)
        report_held_out("%s %d" % (stage_name, stage))

    print_reference(model, model.quantized())
    print("done in %.1f s" % (time.time() - started))


if __name__ == "__main__":
    main()

"""Velkor's evaluation network file, and the engine's integer evaluation of a
position with it, in plain Python (no numpy) so any test can import it.

The network: 768 piece-square inputs, one feature transformer of H neurons
shared by both sides' perspectives, a clipped ReLU, and one output neuron that
sees the side to move's accumulator first and the other side's second.

File layout, little-endian:
    8 bytes "VELKORNN", uint32 version 2, uint32 inputs 768, uint32 hidden H,
    uint32 reserved 0                                        (24 bytes)
    int16 ft_weights[768][H]  feature-major, round(w * 255)
    int16 ft_bias[H]          round(b * 255)
    int16 out_weights[2H]     side to move's half first, round(w * 256)
    int32 out_bias            round(b * 255 * 256)

The engine's score in centipawns, from the side to move's view:
    (sum clamp(acc_stm, 0, 255) * w[:H] + sum clamp(acc_other, 0, 255) * w[H:]
     + out_bias) * 400 / (255 * 256), dividing with truncation toward zero.
"""
import os
import struct
import sys
from array import array

MAGIC = b"VELKORNN"
VERSION = 2
INPUTS = 768
HEADER_BYTES = 24
FT_SCALE = 255        # a float accumulator of 1.0 is 255 in the engine
OUT_SCALE = 256       # output weights' fixed point
EVAL_SCALE = 400      # centipawns of an output of 1.0
# The trainer clips the float weights to these bounds after every step: with
# them, a bias plus 32 pieces' weights stays within the engine's int16
# accumulators, and the output sum within its int32.
FT_CLIP = 1.95
OUT_CLIP = 1.98

PIECE_TYPES = "pnbrqk"
WHITE, BLACK = 0, 1

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
# The fixed positions both the trainer and the engine's tests evaluate.
REFERENCE_FENS = (
    START_FEN,
    "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
)


def file_bytes(hidden):
    return HEADER_BYTES + 2 * (INPUTS * hidden + hidden + 2 * hidden) + 4


def feature_index(perspective, colour, piece_type, square):
    """The input a piece lights for one side's perspective: that side's own
    pieces first, and Black sees the board flipped so both learn one view."""
    relative_square = square if perspective == WHITE else square ^ 56
    return (0 if colour == perspective else 384) + piece_type * 64 + relative_square


def fen_pieces(fen):
    """(colour, piece type, square) of every piece, and the side to move."""
    fields = fen.split()
    pieces = []
    for rank_from_top, row in enumerate(fields[0].split("/")):
        file = 0
        for char in row:
            if char.isdigit():
                file += int(char)
                continue
            square = (7 - rank_from_top) * 8 + file
            colour = WHITE if char.isupper() else BLACK
            pieces.append((colour, PIECE_TYPES.index(char.lower()), square))
            file += 1
    side_to_move = BLACK if len(fields) > 1 and fields[1] == "b" else WHITE
    return pieces, side_to_move


def fen_features(fen):
    """The active inputs of each perspective, ordered (side to move, other)."""
    pieces, stm = fen_pieces(fen)
    per_side = [[feature_index(p, c, t, s) for c, t, s in pieces] for p in (WHITE, BLACK)]
    return per_side[stm], per_side[1 - stm]


class Network:
    """The quantized network as the engine loads it."""

    def __init__(self, hidden, ft_weights, ft_bias, out_weights, out_bias):
        self.hidden = hidden
        self.ft_weights = ft_weights    # array('h'), INPUTS * hidden, feature-major
        self.ft_bias = ft_bias          # array('h'), hidden
        self.out_weights = out_weights  # array('h'), 2 * hidden
        self.out_bias = out_bias        # int


def quantize(ft_weights, ft_bias, out_weights, out_bias):
    """A Network from float parameters given as flat sequences
    (ft_weights feature-major, INPUTS * H of them)."""
    hidden = len(ft_bias)
    net = Network(
        hidden,
        array("h", (round(w * FT_SCALE) for w in ft_weights)),
        array("h", (round(b * FT_SCALE) for b in ft_bias)),
        array("h", (round(w * OUT_SCALE) for w in out_weights)),
        int(round(out_bias * FT_SCALE * OUT_SCALE)),
    )
    if len(net.ft_weights) != INPUTS * hidden or len(net.out_weights) != 2 * hidden:
        raise ValueError("parameter sizes do not fit a hidden layer of %d" % hidden)
    return net


def _little_endian(values):
    values = array(values.typecode, values)
    if sys.byteorder == "big":
        values.byteswap()
    return values.tobytes()


def write_network(path, net):
    """Writes through a temporary file and a rename, so a reader never sees
    half a network (the trainer rewrites its output after every epoch)."""
    data = b"".join((
        MAGIC,
        struct.pack("<IIII", VERSION, INPUTS, net.hidden, 0),
        _little_endian(net.ft_weights),
        _little_endian(net.ft_bias),
        _little_endian(net.out_weights),
        struct.pack("<i", net.out_bias),
    ))
    assert len(data) == file_bytes(net.hidden)
    temporary = str(path) + ".tmp"
    with open(temporary, "wb") as f:
        f.write(data)
    os.replace(temporary, path)


def read_network(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != MAGIC:
        raise ValueError("%s is not a Velkor network file" % path)
    version, inputs, hidden, _ = struct.unpack_from("<IIII", data, 8)
    if version != VERSION or inputs != INPUTS or len(data) != file_bytes(hidden):
        raise ValueError("%s: unexpected version, inputs or size" % path)

    def int16s(offset, count):
        values = array("h")
        values.frombytes(data[offset:offset + 2 * count])
        if sys.byteorder == "big":
            values.byteswap()
        return values, offset + 2 * count

    ft_weights, at = int16s(HEADER_BYTES, INPUTS * hidden)
    ft_bias, at = int16s(at, hidden)
    out_weights, at = int16s(at, 2 * hidden)
    (out_bias,) = struct.unpack_from("<i", data, at)
    return Network(hidden, ft_weights, ft_bias, out_weights, out_bias)


def _accumulator(net, features):
    acc = list(net.ft_bias)
    hidden = net.hidden
    for feature in features:
        row = net.ft_weights[feature * hidden:(feature + 1) * hidden]
        for i in range(hidden):
            acc[i] += row[i]
    return acc


def evaluate_fen(net, fen):
    """The engine's integer score of a position in centipawns, side to move's view."""
    hidden = net.hidden
    stm_features, other_features = fen_features(fen)
    total = net.out_bias
    for half, features in enumerate((stm_features, other_features)):
        weights = net.out_weights[half * hidden:(half + 1) * hidden]
        for a, w in zip(_accumulator(net, features), weights):
            total += min(max(a, 0), FT_SCALE) * w
    numerator = total * EVAL_SCALE
    denominator = FT_SCALE * OUT_SCALE
    quotient = abs(numerator) // denominator   # C++ division truncates toward zero
    return quotient if numerator >= 0 else -quotient


if __name__ == "__main__":
    # network_file.py NET [FEN...]: the engine's scores of the given or reference positions.
    network = read_network(sys.argv[1])
    for position in sys.argv[2:] or REFERENCE_FENS:
        print("%6d  %s" % (evaluate_fen(network, position), position))

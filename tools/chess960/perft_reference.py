#!/usr/bin/env python3
# Reference perft counts of Chess960 positions from Stockfish (UCI_Chess960).
import random, subprocess, sys
KNIGHTS = [(0,1),(0,2),(0,3),(0,4),(1,2),(1,3),(1,4),(2,3),(2,4),(3,4)]
def start_rank(n):
    r = [None]*8
    r[[1,3,5,7][n%4]] = 'B'; n //= 4
    r[[0,2,4,6][n%4]] = 'B'; n //= 4
    empty = [i for i in range(8) if r[i] is None]; r[empty[n%6]] = 'Q'; n //= 6
    empty = [i for i in range(8) if r[i] is None]
    a, b = KNIGHTS[n]; r[empty[a]] = 'N'; r[empty[b]] = 'N'
    empty = [i for i in range(8) if r[i] is None]
    for sq, p in zip(empty, 'RKR'): r[sq] = p
    return ''.join(r)
def start_fen(n):
    rank = start_rank(n)
    rooks = [i for i, p in enumerate(rank) if p == 'R']
    castle = ''.join('ABCDEFGH'[i] for i in sorted(rooks, reverse=True)) + ''.join('abcdefgh'[i] for i in sorted(rooks, reverse=True))
    return f"{rank.lower()}/pppppppp/8/8/8/8/PPPPPPPP/{rank} w {castle} - 0 1"
class SF:
    def __init__(self):
        self.p = subprocess.Popen(['/usr/games/stockfish'], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send('uci'); self.wait('uciok'); self.send('setoption name UCI_Chess960 value true')
    def send(self, s): self.p.stdin.write(s + '\n'); self.p.stdin.flush()
    def wait(self, prefix):
        lines = []
        while True:
            l = self.p.stdout.readline().rstrip('\n'); lines.append(l)
            if l.startswith(prefix): return lines
    def moves(self, fen, moves=''):
        self.send(f'position fen {fen}' + (f' moves {moves}' if moves else '')); self.send('go perft 1')
        return [l.split(':')[0] for l in self.wait('Nodes searched') if ':' in l and not l.startswith('Nodes')]
    def fen(self, fen, moves):
        self.send(f'position fen {fen} moves {moves}'); self.send('d')
        for l in self.wait('Checkers'):
            if l.startswith('Fen:'): return l[5:].strip()
    def perft(self, fen, depth):
        self.send(f'position fen {fen}'); self.send(f'go perft {depth}')
        return int(self.wait('Nodes searched')[-1].split(':')[1])
def main():
    sf = SF(); random.seed(960)
    out = []
    numbers = [0, 518, 959, 1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 21, 433, 666]
    for n in numbers:
        out.append(('start position %d' % n, start_fen(n)))
    # Games played a few random plies on from start positions, until both sides
    # may still castle with some rights and a castling move is legal.
    while len(out) < 36:
        n = random.randrange(960); fen0 = start_fen(n); moves = []
        for ply in range(random.randrange(8, 24)):
            legal = sf.moves(fen0, ' '.join(moves))
            if not legal: break
            moves.append(random.choice(legal))
        fen = sf.fen(fen0, ' '.join(moves))
        if fen.split()[2] == '-': continue
        out.append((f'from start position {n} after {len(moves)} random plies', fen))
    # Positions set up by hand for the castlings that standard chess never has.
    out += [
        ('king stays on g1 castling short, long castling across five squares',
         'r5kr/pppppppp/8/8/8/8/PPPPPPPP/R5KR w HAha - 0 1'),
        ('king and rook swap squares castling long', '2rk3r/pppppppp/8/8/8/8/PPPPPPPP/2RK3R w HChc - 0 1'),
        ('king and rook swap squares castling short', 'r4kr1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1'),
        ('the king stays castling long, the rook stays castling short', '1rk2r2/pppppppp/8/8/8/8/PPPPPPPP/1RK2R2 w FBfb - 0 1'),
        ('in check along the back rank, the rook would land between', '4k3/8/8/8/8/8/8/RK5r w A - 0 1'),
        ('a queen behind the castling rook checks once the rook has gone', '4k3/8/8/8/8/8/8/qRK5 w B - 0 1'),
        ('double Chess960: start positions 959 for White and 0 for Black',
         'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAhf - 0 1'),
        ('double Chess960: start positions 666 for White and 433 for Black',
         'brnbnqkr/pppppppp/8/8/8/8/PPPPPPPP/RNKRBBNQ w DAhb - 0 1'),
    ]
    depth = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    if len(sys.argv) > 2 and sys.argv[2] == '--by-hand': out = out[36:]
    for what, fen in out:
        counts = [sf.perft(fen, d) for d in range(1, depth + 1)]
        print(f'{fen} ; ' + ' '.join(map(str, counts)) + f'  # {what}', flush=True)
if __name__ == '__main__':
    main()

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
depth = int(sys.argv[1]) if len(sys.argv) > 1 else 5
for what, fen in out:
    counts = [sf.perft(fen, d) for d in range(1, depth + 1)]
    print(f'{fen} ; ' + ' '.join(map(str, counts)) + f'  # {what}', flush=True)

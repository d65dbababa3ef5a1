#!/usr/bin/env python3
# Prints data/chess960_openings.txt: Chess960 start positions drawn at random,
# always the same ones (a fixed seed), for velkor_match --chess960 --openings.
# Start position 518 is left out: it is the standard one, which every other
# match plays already.
import random, sys, os
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from perft_reference import start_fen

COUNT, SEED, STANDARD = 50, 960, 518

def main():
    numbers = sorted(random.Random(SEED).sample([n for n in range(960) if n != STANDARD], COUNT))
    print(f'# {COUNT} Chess960 start positions, drawn at random (Python random.Random({SEED}).sample of')
    print(f'# the numbers 0-959 but {STANDARD}, the standard position), in their numbers\' order:')
    print('# ' + ' '.join(map(str, numbers)))
    print('# Castling rights by the rooks\' files (Shredder-FEN); made by tools/chess960/make_openings.py.')
    for n in numbers:
        print(f'fen {start_fen(n)}')

if __name__ == '__main__':
    main()

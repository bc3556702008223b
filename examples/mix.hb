# Radeziz example: a night-vision colour map.
# Comments may not hold commas: a comma ends a script line even there.
# The number of source archives and then their names:
2
base.wad
night.wad
# Each rule: first table; last table; first colour; last colour; source (0 = identity)
# Everything from the base game first...
0, 33, 0, 255, 1
# ...then the brighter light levels and the invulnerability table from night.wad.
0, 15, 0, 255, 2
32, 32, 0, 255, 2

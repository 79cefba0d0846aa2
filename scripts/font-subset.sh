#!/usr/bin/env bash
# Makes the font the game ships in resources/Fonts: DejaVu Sans cut down to the glyphs
# the game's text can use (Latin-1, common punctuation and symbols), without hinting, which
# the renderer does not use. The web build has no system fonts and must load every byte,
# so it carries this small file; the desktop build finds the system's full font first.
# DejaVu's licence allows shipping and changing the fonts (resources/Fonts/LICENSE-DejaVu.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v pyftsubset >/dev/null || {
  [ "$(id -u)" -eq 0 ] && apt-get install -y -qq --no-install-recommends fonttools ||
    sudo apt-get install -y -qq --no-install-recommends fonttools
}
source=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
pyftsubset "$source" --output-file=resources/Fonts/DejaVuSans.ttf \
  --unicodes="U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2212,U+FFFD" \
  --no-hinting --desubroutinize --layout-features='' --drop-tables+=GSUB,GPOS,GDEF,FFTM \
  --name-IDs='*' --notdef-outline
cp /usr/share/doc/fonts-dejavu-core/copyright resources/Fonts/LICENSE-DejaVu.txt
ls -l resources/Fonts

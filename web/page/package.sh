# The folder a teacher hands out, after the pages are made: sourced by
# scripts/webPackage.sh from the source folder, which then calls
#
#   writeIndex FOLDER   FOLDER/index.html: the pages, counted, each with its
#                       one-line description, its size and a still from docs/
#                       (inside the file, so the folder works anywhere), and
#                       the licence
#   writePairs FOLDER   FOLDER/<left>-<right>.html: the lessons, two pages
#                       side by side on one clock (web/page/pair.html.in)
#   writeZip FOLDER     FOLDER/plomat-web.zip: the folder as plomat-web/
#
# Both need the pages FOLDER/<program>.html made already, for each program
# of the catalogue (plomatPrograms and plomatCountWord, from the build's
# catalogue.sh).

# Text for HTML: the three characters that could be read as markup.
htmlText() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'
}

# The description of a program in web/page/descriptions.txt.
pageDescription() {
    sed -n "s/^$1  //p" web/page/descriptions.txt
}

# A file's size for people: "150 KB", "2.35 MB".
pageSize() {
    local bytes
    bytes=$(stat -c %s "$1")
    awk -v b="$bytes" 'BEGIN { if (b < 1000000) printf "%.0f KB", b / 1000; else printf "%.2f MB", b / 1000000 }'
}

writeIndex() {
    local folder=$1 items="" lessons="" pair program page licence
    for program in $plomatPrograms; do
        page=$folder/$program.html
        if [[ ! -f $page ]]; then
            echo "writeIndex: $page is missing" >&2
            return 1
        fi
        items+="<li>
  <a href=\"$program.html\">$program</a> <span class=\"size\">($(pageSize "$page"))</span>
  <p>$(pageDescription "$program" | htmlText)</p>
  <a href=\"$program.html\"><img alt=\"$program at frame 50\" src=\"data:image/png;base64,$(base64 -w 0 "docs/$program.png")\"></a>
</li>
"
    done
    for pair in $plomatPairs; do
        lessons+="<li><a href=\"$pair.html\">${pair%-*} and ${pair#*-}</a>: $(pairLesson "$pair")</li>
"
    done
    if [[ -f LICENSE ]]; then
        licence=$(htmlText <LICENSE)
    else
        licence="MIT (Expat) licence: see the project's LICENSE file."
    fi
    local template
    template=$(<web/page/index.html.in)
    template=${template//@COUNT@/"$plomatCountWord"}
    template=${template/@PAGES@/"$items"}
    template=${template/@LESSONS@/"$lessons"}
    template=${template/@LICENCE@/"$licence"}
    printf '%s\n' "$template" >"$folder/index.html"
    echo "Wrote $folder/index.html"
}

writeZip() {
    local folder=$1 staging
    folder=$(cd "$folder" && pwd)
    staging=$(mktemp -d)
    mkdir "$staging/plomat-web"
    cp "$folder"/*.html "$staging/plomat-web/"
    rm -f "$folder/plomat-web.zip"
    # CMake's own zip writer (no zip tool needed); the names sorted.
    (cd "$staging" && find plomat-web -type f | LC_ALL=C sort >files &&
        cmake -E tar cf "$folder/plomat-web.zip" --format=zip --files-from=files)
    rm -rf "$staging"
    echo "Wrote $folder/plomat-web.zip ($(pageSize "$folder/plomat-web.zip"))"
}

# The lessons: two demos that differ in one thing, side by side on one page.
plomatPairs="halvex-corvik tremlin-fandor"

pairLesson() {
    case $1 in
    halvex-corvik) echo "the same lit wave, with the surface's own normals and with the flat plane's" ;;
    tremlin-fandor) echo "the textured strip, the texture modulating the surface's colour and laid on as a decal" ;;
    esac
}

# FOLDER/<left>-<right>.html for each pair, around the two pages there.
writePairs() {
    local folder=$1 pair left right template
    for pair in $plomatPairs; do
        left=${pair%-*}
        right=${pair#*-}
        template=$(<web/page/pair.html.in)
        template=${template//@LEFT@/$left}
        template=${template//@RIGHT@/$right}
        printf '%s\n' "$template" >"$folder/$pair.html"
        echo "Wrote $folder/$pair.html"
    done
}

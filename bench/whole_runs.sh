# Shell functions of the whole-run timing scripts (floor.sh, side_by_side.sh,
# thread_scaling.sh), read with ". bench/whole_runs.sh".

# The median of the numbers on standard input.
median() {
  sort -g | awk '{value[NR] = $1}
    END {print NR % 2 ? value[(NR + 1) / 2] : (value[NR / 2] + value[NR / 2 + 1]) / 2}'
}

# RUN_FOLDER INPUT_FOLDER [-d FOLDER] INPUT...: the folder with links to the inputs.
make_run_folder() {
  folder=$1
  from=$2
  shift 2
  rm -rf "$folder"
  mkdir -p "$folder"
  if [ "$1" = -d ]; then
    mkdir -p "$folder/$2"
    shift 2
  fi
  for input in "$@"; do
    ln -s "$from/$input" "$folder/$input"
  done
}

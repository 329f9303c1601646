# Bash completion of gtmurve and ptmurve: their options; file names after an
# option that takes a file (both of --impedance's), folders after --dir,
# nothing after --name.

_murve_coupling() {
  local program="${COMP_WORDS[0]##*/}"
  local options files folders names
  case "$program" in
  gtmurve)
    options="--exchange --name --dir --options --impedance --soil --report --quiet --help --version"
    files="-e --exchange -o --options -s --soil -r --report -i --impedance"
    folders="-d --dir"
    names="-n --name"
    ;;
  ptmurve)
    options="--output --name --report --quiet --help --version"
    files="-o --output -r --report"
    folders=""
    names="-n --name"
    ;;
  *) return 0 ;;
  esac

  local current="${COMP_WORDS[COMP_CWORD]}"
  local index=$((COMP_CWORD - 1))
  local option=""
  # --option=value, whether or not bash broke the word at the '='.
  if [[ "$current" == --*=* ]]; then
    option="${current%%=*}"
    current="${current#*=}"
  elif [[ "$current" == "=" ]]; then
    option="${COMP_WORDS[index]}"
    current=""
  elif ((index >= 1)) && [[ "${COMP_WORDS[index]}" == "=" ]]; then
    option="${COMP_WORDS[index - 1]}"
  elif ((index >= 1)); then
    option="${COMP_WORDS[index]}"
    # The second value of --impedance: the argument after its first.
    local before="${COMP_WORDS[index - 1]}"
    if ((index >= 2)) && [[ "$before" == "=" ]]; then
      before="${COMP_WORDS[index - 2]}"
    fi
    if [[ " $files $folders $names " != *" $option "* ]] &&
       [[ "$before" == -i || "$before" == --impedance ]] && [[ "$program" == gtmurve ]]; then
      option=--impedance
    fi
  fi

  COMPREPLY=()
  if [[ -n "$option" && " $names " == *" $option "* ]]; then
    return 0
  fi
  if [[ -n "$option" && " $folders " == *" $option "* ]]; then
    compopt -o filenames 2> /dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$current")
    return 0
  fi
  if [[ -n "$option" && " $files " == *" $option "* ]]; then
    compopt -o filenames 2> /dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
    return 0
  fi
  mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
  return 0
}
complete -F _murve_coupling gtmurve ptmurve

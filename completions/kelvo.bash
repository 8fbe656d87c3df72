# bash completion for kelvo                                  -*- shell-script -*-
# Installed as share/bash-completion/completions/kelvo; works without the bash-completion package
# too (source it from ~/.bashrc).

_kelvo_looks='full teal winter harbor dusk wendle spring autumn ember samhain white green amber
classic-dark classic-light blue dark light paper'
_kelvo_pages='chat sessions servers models summary checks tools settings splash'
_kelvo_options='-f --file -D --demo -d --dump -s --size -k --keys -p --page -c --colors --look
-n --no-splash -h --help -V --version -L --licence --license --ask --server --model --system --json
--no-save --verbose'

_kelvo() {
    local cur=${COMP_WORDS[COMP_CWORD]} option='' prefix=''
    (( COMP_CWORD > 0 )) && option=${COMP_WORDS[COMP_CWORD - 1]}
    # "--colors=da": bash splits the word at "=" when COMP_WORDBREAKS holds it, as it usually does.
    if [[ $cur == = ]]; then
        cur=''
    elif [[ $option == = ]] && (( COMP_CWORD > 1 )); then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        prefix=$option=
        cur=${cur#*=}
    fi

    local words='' files=''
    case $option in
        -c | --colors | --look) words=$_kelvo_looks ;;
        -p | --page) words=$_kelvo_pages ;;
        -f | --file) files=1 ;;
        -s | --size) words='80x24 100x32 120x40' ;;
        # Keys, messages, names and instructions are typed, not chosen.
        -k | --keys | --ask | --server | --model | --system) COMPREPLY=(); return ;;
        *)
            if [[ -n $prefix ]]; then
                COMPREPLY=()
                return
            elif [[ $cur == -* ]]; then
                words=$_kelvo_options
            else
                files=1  # the data file as the one operand
            fi
            ;;
    esac

    local IFS=$'\n'
    if [[ -n $files ]]; then
        compopt -o filenames 2>/dev/null
        COMPREPLY=($(compgen -f -- "$cur"))
    else
        COMPREPLY=($(IFS=$' \t\n'; compgen -W "$words" -- "$cur"))
    fi
    if [[ -n $prefix ]]; then
        local i
        for i in "${!COMPREPLY[@]}"; do COMPREPLY[i]=$prefix${COMPREPLY[i]}; done
    fi
}

complete -F _kelvo kelvo
